// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#pragma once

#include <string>
#include <string_view>

#include "platform/status.h"

namespace tamsor {

// The stored scheme value that means the built-in scheme, as the settings dialog's chooser
// names it; the empty value means it too.

// Ok when the decoded text is a well-formed document with one root element (tags balanced,
// attributes quoted, nothing but white space, declarations and comments outside the root);
// otherwise the reason, with the line where it was found.
Status CheckSchemeText(std::u16string_view text);

// Reads the file at `path` and checks it is a scheme; on success `bytes` holds what was read,
// so the caller loads exactly what was checked.
Status ReadSchemeFile(const std::string& path, std::string* bytes);

}  // namespace tamsor

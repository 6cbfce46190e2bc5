// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#pragma once

#include <string>
#include <string_view>

#include "platform/status.h"

namespace tamsor {

// Reads a whole regular file into `out`; on failure `out` is left empty. Anything but a regular
// file (a directory, a FIFO that would block) fails with EINVAL or EISDIR.
Status ReadWholeFile(const std::string& path, std::string& out);

// Replaces `path` with `data` so that a failure at any point leaves an existing file exactly as
// it was: the bytes go to a new file beside it, are flushed to disk, and only then renamed over
// the old one. An existing file's permission bits are kept. A failure leaves no file behind.
Status WriteFileReplacing(const std::string& path, std::string_view data);

}  // namespace tamsor

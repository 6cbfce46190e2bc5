// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#pragma once

#include <regex>
#include <string>

#include "platform/text.h"
#include "scheme/scheme.h"

namespace tamsor::test {

// A scheme file as a reader that knows only the classic attributes sees it: every attribute
// added since is dropped before reading.
inline Scheme ClassicView(const std::string& bytes) {
  const std::u16string text = DecodeSchemeBytes(bytes.data(), bytes.size());
  const std::regex added(R"( (scoped|pattern|nocase|whole|guard|keep|tamsor-checked)="[^"]*")");
  return ReadScheme(std::regex_replace(Utf16ToUtf8(text), added, ""));
}

}  // namespace tamsor::test

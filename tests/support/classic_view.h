// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#pragma once

#include <string>

#include "platform/text.h"
#include "scheme/scheme.h"

namespace tamsor::test {

// A scheme file as a reader that knows only the classic attributes sees it: every attribute
// added since is dropped before reading.
inline Scheme ClassicView(const std::string& bytes) {
  std::string text = Utf16ToUtf8(DecodeSchemeBytes(bytes.data(), bytes.size()));
  for (const char* name :
       {"scoped", "pattern", "nocase", "whole", "guard", "keep", "tamsor-checked"}) {
    const std::string start = std::string(" ") + name + "=\"";
    for (std::size_t at = text.find(start); at != std::string::npos; at = text.find(start, at)) {
      const std::size_t end = text.find('"', at + start.size());
      text.erase(at, end + 1 - at);
    }
  }
  return ReadScheme(text);
}

}  // namespace tamsor::test

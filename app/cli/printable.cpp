// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#include "app/cli/printable.h"

#include <cstdio>

#include "platform/text.h"

namespace tamsor {

// Turns text into what the output may hold. The UTF-16 overload converts to UTF-8 and goes through
// the byte overload, so both escape alike; JsonString only quotes its text and does not call them.
std::string Printable(const std::u16string& text) {
  return Printable(Utf16ToUtf8(text));
}

std::string Printable(const std::string& bytes) {
  return EscapeForDisplay(bytes);
}

std::string JsonString(const std::string& utf8) {
  std::string out = "\"";
  for (const char c : utf8) {
    const auto u = static_cast<unsigned char>(c);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        if (u < 0x20 || u == 0x7F) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", u);
          out += buf;
        } else {
          out += c;
        }
    }
  }
  return out + "\"";
}

}  // namespace tamsor

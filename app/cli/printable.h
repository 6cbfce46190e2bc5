// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#pragma once

#include <string>

namespace tamsor {

// The text as a terminal may show it: control characters (C0, DEL, C1) and bytes that are not
// UTF-8 as \xHH, a backslash as \\, so that a name holding a newline or an escape sequence
// cannot forge a row or drive the terminal, and different names never print alike.
std::string Printable(const std::u16string& text);
std::string Printable(const std::string& bytes);

// A JSON string literal.
std::string JsonString(const std::string& utf8);

}  // namespace tamsor

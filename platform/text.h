// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tamsor {

// Decodes UTF-8. Every byte that does not start or continue a well-formed sequence (including
// overlong forms, surrogates and values above U+10FFFF) becomes one U+FFFD.
std::u16string Utf8ToUtf16(std::string_view bytes);
// The same into `out` (cleared first), reusing its storage: no allocation per call once the
// buffer is large enough.
void Utf8ToUtf16(std::string_view bytes, std::u16string& out);

// Encodes UTF-16 as UTF-8. An unpaired surrogate becomes U+FFFD.
std::string Utf16ToUtf8(std::u16string_view text);

// Narrow literal to UTF-16 for ASCII-only text (names, numbers).
std::u16string AsciiToUtf16(std::string_view ascii);

// Leading decimal integer as C's atoi reads it: white space, an optional sign, digits up to the
// first other character; no digits gives 0. Clamped to the 32-bit range instead of overflowing.
int ParseLeadingInt(std::u16string_view text);

// Removes leading and trailing white space (space, TAB, CR, LF, VT, FF).
std::u16string_view TrimWhite(std::u16string_view text);

// Bytes as a terminal or a list may show them: well-formed UTF-8 stays, control characters
// (C0, DEL, C1) and bytes that are not UTF-8 become \xHH, a backslash becomes \\. Different
// inputs never give the same text, and no escape sequence survives.
std::string EscapeForDisplay(std::string_view bytes);

// The moment `seconds` after the epoch in local time, by strftime's `format`; "?" when it
// cannot be had.
std::string LocalTimeText(long long seconds, const char* format);

// errno as text, for failed rows and messages.
std::string ErrorText(int errnum);

// Where the system keeps a user interface language of its own (Windows): whether it is
// Chinese. Empty elsewhere, where the locale's variables say.
std::optional<bool> SystemLanguageIsChinese();

}  // namespace tamsor

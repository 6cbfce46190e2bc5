// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace tamsor {

// The Windows program's words: each text is written in Chinese, as in the Qt program, and its
// English comes from the catalogue that program compiles, bound into this one as a resource.
// Reads the catalogue once; the language is the process's (report/language.h).
void LoadTexts(HINSTANCE instance);
std::wstring T(std::u16string_view chinese);
// `text` with "%n" replaced by `value`.
std::wstring Arg(std::wstring text, int n, std::wstring_view value);
std::wstring Arg(std::wstring text, int n, long long value);
std::wstring Wide(std::u16string_view text);

}  // namespace tamsor

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#pragma once

#include <windows.h>

#include <string>

namespace tamsor {

// The main window's banner, as the Linux program draws it: a blue sky with light circles, the
// program's mark, its name and `subtitle`, scaled to `r`.
void PaintBanner(HDC dc, const RECT& r, HICON mark, const std::wstring& subtitle);

}  // namespace tamsor

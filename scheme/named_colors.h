// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#pragma once

#include <string>
#include <string_view>

#include "scheme/scheme.h"

namespace tamsor {

inline constexpr COLORREF RGB(unsigned r, unsigned g, unsigned b) {
  return (r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16);
}
inline constexpr unsigned GetRValue(COLORREF c) {
  return c & 0xFF;
}
inline constexpr unsigned GetGValue(COLORREF c) {
  return (c >> 8) & 0xFF;
}
inline constexpr unsigned GetBValue(COLORREF c) {
  return (c >> 16) & 0xFF;
}

// A system colour entry holds its index with this bit set.
inline constexpr COLORREF kSysColorFlag = 0x8000'0000U;

// Resolves system colour indices (0..30). The desktop program installs one that answers from
// its palette (InstallPaletteColors); elsewhere (the command line, tests) a fixed table of the
// classic desktop colours answers. The provider may be called from any thread.
using SysColorProvider = COLORREF (*)(int index);
void SetSysColorProvider(SysColorProvider provider);  // nullptr restores the classic table
COLORREF GetSysColor(int index);
COLORREF ClassicSysColor(int index);

// One colour of a scheme file, possibly a system colour entry of the name table.
class NamedColors {
 public:
  static constexpr int kTableSize = 179;
  static constexpr int kSystemEntries = 39;

  explicit NamedColors(COLORREF cr = 0) : m_cr(cr) {}
  // A colour value of a scheme file: "r,g,b", "#RRGGBB" or a table name (any case); else black.
  static NamedColors FromText(std::u16string_view text);

  // The value, with a system colour resolved to its current colour.
  COLORREF ToColorRef() const;
  // Index of the first table entry equal to the held value, or -1.
  int TableIndex() const;
  // That entry's name, or empty. The buffer form writes at most size - 1 characters and a NUL.
  std::u16string ToColorName() const;
  void ToColorName(char16_t* buffer, int size) const;
  // "#RRGGBB" of the resolved value, upper-case.
  std::u16string ToHexText() const;
  void ToHexText(char16_t* buffer, int size) const;

  static std::u16string_view TableName(int index);
  static COLORREF TableValue(int index);

 private:
  COLORREF m_cr;
};

// How a colour attribute is written: the first table name with this value, else "#RRGGBB".
std::u16string FormatColorValue(COLORREF cr);

}  // namespace tamsor

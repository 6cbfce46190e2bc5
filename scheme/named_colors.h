// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#pragma once

#include <string>
#include <string_view>

#include "scheme/scheme.h"

namespace tamsor {

// Resolves system colour indices (0..30). The desktop program installs one that answers from
// its palette (InstallPaletteColors); elsewhere (the command line, tests) a fixed table of the
// classic desktop colours answers. The provider may be called from any thread.
using SysColorProvider = Color (*)(int index);
void SetSysColorProvider(SysColorProvider provider);  // nullptr restores the classic table
Color GetSysColor(int index);
Color ClassicSysColor(int index);

// One colour of a scheme file, possibly a system colour entry of the name table.
class NamedColors {
 public:
  static constexpr int kTableSize = 179;
  static constexpr int kSystemEntries = 39;

  explicit NamedColors(Color cr = Color()) : m_cr(cr) {}
  // A colour value of a scheme file: "r,g,b", "#RRGGBB" or a table name (any case); else black.
  static NamedColors FromText(std::u16string_view text);

  // The value, with a system colour resolved to its current colour.
  Color ToColor() const;
  // Index of the first table entry equal to the held value, or -1.
  int TableIndex() const;
  // That entry's name, or empty. The buffer form writes at most size - 1 characters and a NUL.
  std::u16string ToColorName() const;
  void ToColorName(char16_t* buffer, int size) const;
  // "#RRGGBB" of the resolved value, upper-case.
  std::u16string ToHexText() const;
  void ToHexText(char16_t* buffer, int size) const;

  static std::u16string_view TableName(int index);
  static Color TableValue(int index);

 private:
  Color m_cr;
};

// How a colour attribute is written: the first table name with this value, else "#RRGGBB".
std::u16string FormatColorValue(Color cr);

}  // namespace tamsor

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#include "scheme/named_colors.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>

#include "platform/text.h"

namespace tamsor {

namespace {

struct NamedColor {
  const char16_t* name;
  COLORREF value;
};

// HTML colour names first, then the system colours; order matters: the first match wins both
// ways (Aqua before Cyan, White before any system colour that resolves to white).
constexpr std::array<NamedColor, NamedColors::kTableSize> kTable = {{
    {u"AliceBlue", RGB(240, 248, 255)},
    {u"AntiqueWhite", RGB(250, 235, 215)},
    {u"Aqua", RGB(0, 255, 255)},
    {u"Aquamarine", RGB(127, 255, 212)},
    {u"Azure", RGB(240, 255, 255)},
    {u"Beige", RGB(245, 245, 220)},
    {u"Bisque", RGB(255, 228, 196)},
    {u"Black", RGB(0, 0, 0)},
    {u"BlanchedAlmond", RGB(255, 255, 205)},
    {u"Blue", RGB(0, 0, 255)},
    {u"BlueViolet", RGB(138, 43, 226)},
    {u"Brown", RGB(165, 42, 42)},
    {u"Burlywood", RGB(222, 184, 135)},
    {u"CadetBlue", RGB(95, 158, 160)},
    {u"Chartreuse", RGB(127, 255, 0)},
    {u"Chocolate", RGB(210, 105, 30)},
    {u"Coral", RGB(255, 127, 80)},
    {u"CornflowerBlue", RGB(100, 149, 237)},
    {u"Cornsilk", RGB(255, 248, 220)},
    {u"Crimson", RGB(220, 20, 60)},
    {u"Cyan", RGB(0, 255, 255)},
    {u"DarkBlue", RGB(0, 0, 139)},
    {u"DarkCyan", RGB(0, 139, 139)},
    {u"DarkGoldenRod", RGB(184, 134, 11)},
    {u"DarkGray", RGB(169, 169, 169)},
    {u"DarkGreen", RGB(0, 100, 0)},
    {u"DarkKhaki", RGB(189, 183, 107)},
    {u"DarkMagenta", RGB(139, 0, 139)},
    {u"DarkOliveGreen", RGB(85, 107, 47)},
    {u"DarkOrange", RGB(255, 140, 0)},
    {u"DarkOrchid", RGB(153, 50, 204)},
    {u"DarkRed", RGB(139, 0, 0)},
    {u"DarkSalmon", RGB(233, 150, 122)},
    {u"DarkSeaGreen", RGB(143, 188, 143)},
    {u"DarkSlateBlue", RGB(72, 61, 139)},
    {u"DarkSlateGray", RGB(47, 79, 79)},
    {u"DarkTurquoise", RGB(0, 206, 209)},
    {u"DarkViolet", RGB(148, 0, 211)},
    {u"DeepPink", RGB(255, 20, 147)},
    {u"DeepSkyBlue", RGB(0, 191, 255)},
    {u"DimGray", RGB(105, 105, 105)},
    {u"DodgerBlue", RGB(30, 144, 255)},
    {u"FireBrick", RGB(178, 34, 34)},
    {u"FloralWhite", RGB(255, 250, 240)},
    {u"ForestGreen", RGB(34, 139, 34)},
    {u"Fuchsia", RGB(255, 0, 255)},
    {u"Gainsboro", RGB(220, 220, 220)},
    {u"GhostWhite", RGB(248, 248, 255)},
    {u"Gold", RGB(255, 215, 0)},
    {u"GoldenRod", RGB(218, 165, 32)},
    {u"Gray", RGB(127, 127, 127)},
    {u"Green", RGB(0, 128, 0)},
    {u"GreenYellow", RGB(173, 255, 47)},
    {u"HoneyDew", RGB(240, 255, 240)},
    {u"HotPink", RGB(255, 105, 180)},
    {u"IndianRed", RGB(205, 92, 92)},
    {u"Indigo", RGB(75, 0, 130)},
    {u"Ivory", RGB(255, 255, 240)},
    {u"Khaki", RGB(240, 230, 140)},
    {u"Lavender", RGB(230, 230, 250)},
    {u"LavenderBlush", RGB(255, 240, 245)},
    {u"Lawngreen", RGB(124, 252, 0)},
    {u"LemonChiffon", RGB(255, 250, 205)},
    {u"LightBlue", RGB(173, 216, 230)},
    {u"LightCoral", RGB(240, 128, 128)},
    {u"LightCyan", RGB(224, 255, 255)},
    {u"LightGoldenRodYellow", RGB(250, 250, 210)},
    {u"LightGreen", RGB(144, 238, 144)},
    {u"LightGrey", RGB(211, 211, 211)},
    {u"LightPink", RGB(255, 182, 193)},
    {u"LightSalmon", RGB(255, 160, 122)},
    {u"LightSeaGreen", RGB(32, 178, 170)},
    {u"LightSkyBlue", RGB(135, 206, 250)},
    {u"LightSlateGray", RGB(119, 136, 153)},
    {u"LightSteelBlue", RGB(176, 196, 222)},
    {u"LightYellow", RGB(255, 255, 224)},
    {u"Lime", RGB(0, 255, 0)},
    {u"LimeGreen", RGB(50, 205, 50)},
    {u"Linen", RGB(250, 240, 230)},
    {u"Magenta", RGB(255, 0, 255)},
    {u"Maroon", RGB(128, 0, 0)},
    {u"MediumAquamarine", RGB(102, 205, 170)},
    {u"MediumBlue", RGB(0, 0, 205)},
    {u"MediumOrchid", RGB(186, 85, 211)},
    {u"MediumPurple", RGB(147, 112, 219)},
    {u"MediumSeaGreen", RGB(60, 179, 113)},
    {u"MediumSlateBlue", RGB(123, 104, 238)},
    {u"MediumSpringGreen", RGB(0, 250, 154)},
    {u"MediumTurquoise", RGB(72, 209, 204)},
    {u"MediumVioletRed", RGB(199, 21, 133)},
    {u"MidnightBlue", RGB(25, 25, 112)},
    {u"MintCream", RGB(245, 255, 250)},
    {u"MistyRose", RGB(255, 228, 225)},
    {u"Moccasin", RGB(255, 228, 181)},
    {u"NavajoWhite", RGB(255, 222, 173)},
    {u"Navy", RGB(0, 0, 128)},
    {u"OldLace", RGB(253, 245, 230)},
    {u"Olive", RGB(128, 128, 0)},
    {u"OliveDrab", RGB(107, 142, 35)},
    {u"Orange", RGB(255, 165, 0)},
    {u"OrangeRed", RGB(255, 69, 0)},
    {u"Orchid", RGB(218, 112, 214)},
    {u"PaleGoldenRod", RGB(238, 232, 170)},
    {u"PaleGreen", RGB(152, 251, 152)},
    {u"PaleTurquoise", RGB(175, 238, 238)},
    {u"PaleVioletRed", RGB(219, 112, 147)},
    {u"PapayaWhip", RGB(255, 239, 213)},
    {u"PeachPuff", RGB(255, 218, 185)},
    {u"Peru", RGB(205, 133, 63)},
    {u"Pink", RGB(255, 192, 203)},
    {u"Plum", RGB(221, 160, 221)},
    {u"PowderBlue", RGB(176, 224, 230)},
    {u"Purple", RGB(128, 0, 128)},
    {u"Red", RGB(255, 0, 0)},
    {u"RosyBrown", RGB(188, 143, 143)},
    {u"RoyalBlue", RGB(65, 105, 225)},
    {u"SaddleBrown", RGB(139, 69, 19)},
    {u"Salmon", RGB(250, 128, 114)},
    {u"SandyBrown", RGB(244, 164, 96)},
    {u"SeaGreen", RGB(46, 139, 87)},
    {u"SeaShell", RGB(255, 245, 238)},
    {u"Sienna", RGB(160, 82, 45)},
    {u"Silver", RGB(192, 192, 192)},
    {u"SkyBlue", RGB(135, 206, 235)},
    {u"SlateBlue", RGB(106, 90, 205)},
    {u"SlateGray", RGB(112, 128, 144)},
    {u"Snow", RGB(255, 250, 250)},
    {u"SpringGreen", RGB(0, 255, 127)},
    {u"SteelBlue", RGB(70, 130, 180)},
    {u"Tan", RGB(210, 180, 140)},
    {u"Teal", RGB(0, 128, 128)},
    {u"Thistle", RGB(216, 191, 216)},
    {u"Tomato", RGB(255, 99, 71)},
    {u"Turquoise", RGB(64, 224, 208)},
    {u"Violet", RGB(238, 130, 238)},
    {u"Wheat", RGB(245, 222, 179)},
    {u"White", RGB(255, 255, 255)},
    {u"WhiteSmoke", RGB(245, 245, 245)},
    {u"Yellow", RGB(255, 255, 0)},
    {u"YellowGreen", RGB(139, 205, 50)},
    {u"ActiveBorder", kSysColorFlag | 10},
    {u"ActiveCaption", kSysColorFlag | 2},
    {u"ActiveCaptionText", kSysColorFlag | 9},
    {u"AppWorkspace", kSysColorFlag | 12},
    {u"Background", kSysColorFlag | 1},
    {u"BtnFace", kSysColorFlag | 15},
    {u"BtnHighlight", kSysColorFlag | 20},
    {u"BtnHilight", kSysColorFlag | 20},
    {u"BtnShadow", kSysColorFlag | 16},
    {u"BtnText", kSysColorFlag | 18},
    {u"CaptionText", kSysColorFlag | 9},
    {u"Control", kSysColorFlag | 15},
    {u"ControlDark", kSysColorFlag | 16},
    {u"ControlDarkDark", kSysColorFlag | 21},
    {u"ControlLight", kSysColorFlag | 20},
    {u"ControlLightLight", kSysColorFlag | 20},
    {u"ControlText", kSysColorFlag | 18},
    {u"Desktop", kSysColorFlag | 1},
    {u"GradientActiveCaption", kSysColorFlag | 27},
    {u"GradientInactiveCaption", kSysColorFlag | 28},
    {u"GrayText", kSysColorFlag | 17},
    {u"Highlight", kSysColorFlag | 13},
    {u"HighlightText", kSysColorFlag | 14},
    {u"HotLight", kSysColorFlag | 26},
    {u"HotTrack", kSysColorFlag | 26},
    {u"InactiveBorder", kSysColorFlag | 11},
    {u"InactiveCaption", kSysColorFlag | 3},
    {u"InactiveCaptionText", kSysColorFlag | 19},
    {u"Info", kSysColorFlag | 24},
    {u"InfoBk", kSysColorFlag | 24},
    {u"InfoText", kSysColorFlag | 23},
    {u"Menu", kSysColorFlag | 4},
    {u"MenuBar", kSysColorFlag | 30},
    {u"MenuHilight", kSysColorFlag | 29},
    {u"MenuText", kSysColorFlag | 7},
    {u"ScrollBar", kSysColorFlag | 0},
    {u"Window", kSysColorFlag | 5},
    {u"WindowFrame", kSysColorFlag | 6},
    {u"WindowText", kSysColorFlag | 8},
}};

constexpr std::array<COLORREF, 31> kClassic = {{
    RGB(212, 208, 200),  // 0
    RGB(58, 110, 165),   // 1
    RGB(10, 36, 106),    // 2
    RGB(128, 128, 128),  // 3
    RGB(212, 208, 200),  // 4
    RGB(255, 255, 255),  // 5
    RGB(0, 0, 0),        // 6
    RGB(0, 0, 0),        // 7
    RGB(0, 0, 0),        // 8
    RGB(255, 255, 255),  // 9
    RGB(212, 208, 200),  // 10
    RGB(212, 208, 200),  // 11
    RGB(128, 128, 128),  // 12
    RGB(10, 36, 106),    // 13
    RGB(255, 255, 255),  // 14
    RGB(212, 208, 200),  // 15
    RGB(128, 128, 128),  // 16
    RGB(128, 128, 128),  // 17
    RGB(0, 0, 0),        // 18
    RGB(212, 208, 200),  // 19
    RGB(255, 255, 255),  // 20
    RGB(64, 64, 64),     // 21
    RGB(212, 208, 200),  // 22
    RGB(0, 0, 0),        // 23
    RGB(255, 255, 225),  // 24
    RGB(181, 181, 181),  // 25
    RGB(0, 0, 128),      // 26
    RGB(166, 202, 240),  // 27
    RGB(192, 192, 192),  // 28
    RGB(10, 36, 106),    // 29
    RGB(212, 208, 200),  // 30
}};

std::atomic<SysColorProvider> g_provider{nullptr};

char16_t Lower(char16_t c) {
  return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
}

bool EqualsNoCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (Lower(a[i]) != Lower(b[i])) return false;
  }
  return true;
}

int HexDigit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

// Two characters read as a hexadecimal number, stopping at the first non-digit.
unsigned HexPair(std::u16string_view s, std::size_t at) {
  unsigned v = 0;
  for (std::size_t i = at; i < at + 2 && i < s.size(); ++i) {
    const int d = HexDigit(s[i]);
    if (d < 0) break;
    v = v * 16 + static_cast<unsigned>(d);
  }
  return v;
}

void CopyToBuffer(const std::u16string& s, char16_t* buffer, int size) {
  if (!buffer || size <= 0) return;
  std::fill(buffer, buffer + size, u'\0');
  const std::size_t n = std::min(s.size(), static_cast<std::size_t>(size - 1));
  std::copy_n(s.data(), n, buffer);
}

}  // namespace

COLORREF ClassicSysColor(int index) {
  return index >= 0 && index < static_cast<int>(kClassic.size())
             ? kClassic[static_cast<std::size_t>(index)]
             : 0;
}

void SetSysColorProvider(SysColorProvider provider) {
  g_provider.store(provider);
}

COLORREF GetSysColor(int index) {
  const SysColorProvider p = g_provider.load();
  return p ? p(index) : ClassicSysColor(index);
}

std::u16string_view NamedColors::TableName(int index) {
  return index >= 0 && index < kTableSize ? kTable[static_cast<std::size_t>(index)].name
                                          : std::u16string_view();
}

COLORREF NamedColors::TableValue(int index) {
  return index >= 0 && index < kTableSize ? kTable[static_cast<std::size_t>(index)].value : 0;
}

NamedColors NamedColors::FromText(std::u16string_view text) {
  if (const auto comma = text.find(u','); comma != std::u16string_view::npos) {
    const unsigned r = static_cast<unsigned>(ParseLeadingInt(text)) & 0xFF;
    const unsigned g = static_cast<unsigned>(ParseLeadingInt(text.substr(comma + 1))) & 0xFF;
    unsigned b = 0;
    if (const auto comma2 = text.find(u',', comma + 1); comma2 != std::u16string_view::npos) {
      b = static_cast<unsigned>(ParseLeadingInt(text.substr(comma2 + 1))) & 0xFF;
    }
    return NamedColors(RGB(r, g, b));
  }
  if (const auto hash = text.find(u'#'); hash != std::u16string_view::npos) {
    if (text.size() != 7) return NamedColors(RGB(0, 0, 0));
    return NamedColors(
        RGB(HexPair(text, hash + 1), HexPair(text, hash + 3), HexPair(text, hash + 5)));
  }
  for (const NamedColor& entry : kTable) {
    if (EqualsNoCase(text, entry.name)) return NamedColors(entry.value);
  }
  return NamedColors(RGB(0, 0, 0));
}

COLORREF NamedColors::ToColorRef() const {
  if (m_cr & kSysColorFlag) return GetSysColor(static_cast<int>(m_cr & ~kSysColorFlag));
  return m_cr;
}

int NamedColors::TableIndex() const {
  for (int i = 0; i < kTableSize; ++i) {
    if (kTable[static_cast<std::size_t>(i)].value == m_cr) return i;
  }
  return -1;
}

std::u16string NamedColors::ToColorName() const {
  return std::u16string(TableName(TableIndex()));
}

void NamedColors::ToColorName(char16_t* buffer, int size) const {
  CopyToBuffer(ToColorName(), buffer, size);
}

std::u16string NamedColors::ToHexText() const {
  const COLORREF cr = ToColorRef();
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%02X%02X%02X", GetRValue(cr), GetGValue(cr), GetBValue(cr));
  return AsciiToUtf16(buf);
}

void NamedColors::ToHexText(char16_t* buffer, int size) const {
  CopyToBuffer(ToHexText(), buffer, size);
}

std::u16string FormatColorValue(COLORREF cr) {
  const NamedColors color(cr);
  return color.TableIndex() != -1 ? color.ToColorName() : color.ToHexText();
}

}  // namespace tamsor

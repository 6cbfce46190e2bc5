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

// Turns the colour texts of a scheme file into Color values and back, by way of one constant table
// of names. FromText tries a comma list, then a '#' form, then the table, and gives black when
// none of them fits. A system colour taken from the table stays symbolic inside NamedColors until
// ToColor asks GetSysColor for its present value. The name functions work on the held value, the
// hexadecimal ones on the resolved value. The provider pointer is the only state that changes at
// run time.
struct NamedColor {
  const char16_t* name;
  Color value;
};

// HTML colour names first, then the system colours; order matters: the first match wins both
// ways (Aqua before Cyan, White before any system colour that resolves to white).
constexpr std::array<NamedColor, NamedColors::kTableSize> kTable = {{
    {u"AliceBlue", Color::Rgb(240, 248, 255)},
    {u"AntiqueWhite", Color::Rgb(250, 235, 215)},
    {u"Aqua", Color::Rgb(0, 255, 255)},
    {u"Aquamarine", Color::Rgb(127, 255, 212)},
    {u"Azure", Color::Rgb(240, 255, 255)},
    {u"Beige", Color::Rgb(245, 245, 220)},
    {u"Bisque", Color::Rgb(255, 228, 196)},
    {u"Black", Color::Rgb(0, 0, 0)},
    {u"BlanchedAlmond", Color::Rgb(255, 255, 205)},
    {u"Blue", Color::Rgb(0, 0, 255)},
    {u"BlueViolet", Color::Rgb(138, 43, 226)},
    {u"Brown", Color::Rgb(165, 42, 42)},
    {u"Burlywood", Color::Rgb(222, 184, 135)},
    {u"CadetBlue", Color::Rgb(95, 158, 160)},
    {u"Chartreuse", Color::Rgb(127, 255, 0)},
    {u"Chocolate", Color::Rgb(210, 105, 30)},
    {u"Coral", Color::Rgb(255, 127, 80)},
    {u"CornflowerBlue", Color::Rgb(100, 149, 237)},
    {u"Cornsilk", Color::Rgb(255, 248, 220)},
    {u"Crimson", Color::Rgb(220, 20, 60)},
    {u"Cyan", Color::Rgb(0, 255, 255)},
    {u"DarkBlue", Color::Rgb(0, 0, 139)},
    {u"DarkCyan", Color::Rgb(0, 139, 139)},
    {u"DarkGoldenRod", Color::Rgb(184, 134, 11)},
    {u"DarkGray", Color::Rgb(169, 169, 169)},
    {u"DarkGreen", Color::Rgb(0, 100, 0)},
    {u"DarkKhaki", Color::Rgb(189, 183, 107)},
    {u"DarkMagenta", Color::Rgb(139, 0, 139)},
    {u"DarkOliveGreen", Color::Rgb(85, 107, 47)},
    {u"DarkOrange", Color::Rgb(255, 140, 0)},
    {u"DarkOrchid", Color::Rgb(153, 50, 204)},
    {u"DarkRed", Color::Rgb(139, 0, 0)},
    {u"DarkSalmon", Color::Rgb(233, 150, 122)},
    {u"DarkSeaGreen", Color::Rgb(143, 188, 143)},
    {u"DarkSlateBlue", Color::Rgb(72, 61, 139)},
    {u"DarkSlateGray", Color::Rgb(47, 79, 79)},
    {u"DarkTurquoise", Color::Rgb(0, 206, 209)},
    {u"DarkViolet", Color::Rgb(148, 0, 211)},
    {u"DeepPink", Color::Rgb(255, 20, 147)},
    {u"DeepSkyBlue", Color::Rgb(0, 191, 255)},
    {u"DimGray", Color::Rgb(105, 105, 105)},
    {u"DodgerBlue", Color::Rgb(30, 144, 255)},
    {u"FireBrick", Color::Rgb(178, 34, 34)},
    {u"FloralWhite", Color::Rgb(255, 250, 240)},
    {u"ForestGreen", Color::Rgb(34, 139, 34)},
    {u"Fuchsia", Color::Rgb(255, 0, 255)},
    {u"Gainsboro", Color::Rgb(220, 220, 220)},
    {u"GhostWhite", Color::Rgb(248, 248, 255)},
    {u"Gold", Color::Rgb(255, 215, 0)},
    {u"GoldenRod", Color::Rgb(218, 165, 32)},
    {u"Gray", Color::Rgb(127, 127, 127)},
    {u"Green", Color::Rgb(0, 128, 0)},
    {u"GreenYellow", Color::Rgb(173, 255, 47)},
    {u"HoneyDew", Color::Rgb(240, 255, 240)},
    {u"HotPink", Color::Rgb(255, 105, 180)},
    {u"IndianRed", Color::Rgb(205, 92, 92)},
    {u"Indigo", Color::Rgb(75, 0, 130)},
    {u"Ivory", Color::Rgb(255, 255, 240)},
    {u"Khaki", Color::Rgb(240, 230, 140)},
    {u"Lavender", Color::Rgb(230, 230, 250)},
    {u"LavenderBlush", Color::Rgb(255, 240, 245)},
    {u"Lawngreen", Color::Rgb(124, 252, 0)},
    {u"LemonChiffon", Color::Rgb(255, 250, 205)},
    {u"LightBlue", Color::Rgb(173, 216, 230)},
    {u"LightCoral", Color::Rgb(240, 128, 128)},
    {u"LightCyan", Color::Rgb(224, 255, 255)},
    {u"LightGoldenRodYellow", Color::Rgb(250, 250, 210)},
    {u"LightGreen", Color::Rgb(144, 238, 144)},
    {u"LightGrey", Color::Rgb(211, 211, 211)},
    {u"LightPink", Color::Rgb(255, 182, 193)},
    {u"LightSalmon", Color::Rgb(255, 160, 122)},
    {u"LightSeaGreen", Color::Rgb(32, 178, 170)},
    {u"LightSkyBlue", Color::Rgb(135, 206, 250)},
    {u"LightSlateGray", Color::Rgb(119, 136, 153)},
    {u"LightSteelBlue", Color::Rgb(176, 196, 222)},
    {u"LightYellow", Color::Rgb(255, 255, 224)},
    {u"Lime", Color::Rgb(0, 255, 0)},
    {u"LimeGreen", Color::Rgb(50, 205, 50)},
    {u"Linen", Color::Rgb(250, 240, 230)},
    {u"Magenta", Color::Rgb(255, 0, 255)},
    {u"Maroon", Color::Rgb(128, 0, 0)},
    {u"MediumAquamarine", Color::Rgb(102, 205, 170)},
    {u"MediumBlue", Color::Rgb(0, 0, 205)},
    {u"MediumOrchid", Color::Rgb(186, 85, 211)},
    {u"MediumPurple", Color::Rgb(147, 112, 219)},
    {u"MediumSeaGreen", Color::Rgb(60, 179, 113)},
    {u"MediumSlateBlue", Color::Rgb(123, 104, 238)},
    {u"MediumSpringGreen", Color::Rgb(0, 250, 154)},
    {u"MediumTurquoise", Color::Rgb(72, 209, 204)},
    {u"MediumVioletRed", Color::Rgb(199, 21, 133)},
    {u"MidnightBlue", Color::Rgb(25, 25, 112)},
    {u"MintCream", Color::Rgb(245, 255, 250)},
    {u"MistyRose", Color::Rgb(255, 228, 225)},
    {u"Moccasin", Color::Rgb(255, 228, 181)},
    {u"NavajoWhite", Color::Rgb(255, 222, 173)},
    {u"Navy", Color::Rgb(0, 0, 128)},
    {u"OldLace", Color::Rgb(253, 245, 230)},
    {u"Olive", Color::Rgb(128, 128, 0)},
    {u"OliveDrab", Color::Rgb(107, 142, 35)},
    {u"Orange", Color::Rgb(255, 165, 0)},
    {u"OrangeRed", Color::Rgb(255, 69, 0)},
    {u"Orchid", Color::Rgb(218, 112, 214)},
    {u"PaleGoldenRod", Color::Rgb(238, 232, 170)},
    {u"PaleGreen", Color::Rgb(152, 251, 152)},
    {u"PaleTurquoise", Color::Rgb(175, 238, 238)},
    {u"PaleVioletRed", Color::Rgb(219, 112, 147)},
    {u"PapayaWhip", Color::Rgb(255, 239, 213)},
    {u"PeachPuff", Color::Rgb(255, 218, 185)},
    {u"Peru", Color::Rgb(205, 133, 63)},
    {u"Pink", Color::Rgb(255, 192, 203)},
    {u"Plum", Color::Rgb(221, 160, 221)},
    {u"PowderBlue", Color::Rgb(176, 224, 230)},
    {u"Purple", Color::Rgb(128, 0, 128)},
    {u"Red", Color::Rgb(255, 0, 0)},
    {u"RosyBrown", Color::Rgb(188, 143, 143)},
    {u"RoyalBlue", Color::Rgb(65, 105, 225)},
    {u"SaddleBrown", Color::Rgb(139, 69, 19)},
    {u"Salmon", Color::Rgb(250, 128, 114)},
    {u"SandyBrown", Color::Rgb(244, 164, 96)},
    {u"SeaGreen", Color::Rgb(46, 139, 87)},
    {u"SeaShell", Color::Rgb(255, 245, 238)},
    {u"Sienna", Color::Rgb(160, 82, 45)},
    {u"Silver", Color::Rgb(192, 192, 192)},
    {u"SkyBlue", Color::Rgb(135, 206, 235)},
    {u"SlateBlue", Color::Rgb(106, 90, 205)},
    {u"SlateGray", Color::Rgb(112, 128, 144)},
    {u"Snow", Color::Rgb(255, 250, 250)},
    {u"SpringGreen", Color::Rgb(0, 255, 127)},
    {u"SteelBlue", Color::Rgb(70, 130, 180)},
    {u"Tan", Color::Rgb(210, 180, 140)},
    {u"Teal", Color::Rgb(0, 128, 128)},
    {u"Thistle", Color::Rgb(216, 191, 216)},
    {u"Tomato", Color::Rgb(255, 99, 71)},
    {u"Turquoise", Color::Rgb(64, 224, 208)},
    {u"Violet", Color::Rgb(238, 130, 238)},
    {u"Wheat", Color::Rgb(245, 222, 179)},
    {u"White", Color::Rgb(255, 255, 255)},
    {u"WhiteSmoke", Color::Rgb(245, 245, 245)},
    {u"Yellow", Color::Rgb(255, 255, 0)},
    {u"YellowGreen", Color::Rgb(139, 205, 50)},
    {u"ActiveBorder", Color::System(10)},
    {u"ActiveCaption", Color::System(2)},
    {u"ActiveCaptionText", Color::System(9)},
    {u"AppWorkspace", Color::System(12)},
    {u"Background", Color::System(1)},
    {u"BtnFace", Color::System(15)},
    {u"BtnHighlight", Color::System(20)},
    {u"BtnHilight", Color::System(20)},
    {u"BtnShadow", Color::System(16)},
    {u"BtnText", Color::System(18)},
    {u"CaptionText", Color::System(9)},
    {u"Control", Color::System(15)},
    {u"ControlDark", Color::System(16)},
    {u"ControlDarkDark", Color::System(21)},
    {u"ControlLight", Color::System(20)},
    {u"ControlLightLight", Color::System(20)},
    {u"ControlText", Color::System(18)},
    {u"Desktop", Color::System(1)},
    {u"GradientActiveCaption", Color::System(27)},
    {u"GradientInactiveCaption", Color::System(28)},
    {u"GrayText", Color::System(17)},
    {u"Highlight", Color::System(13)},
    {u"HighlightText", Color::System(14)},
    {u"HotLight", Color::System(26)},
    {u"HotTrack", Color::System(26)},
    {u"InactiveBorder", Color::System(11)},
    {u"InactiveCaption", Color::System(3)},
    {u"InactiveCaptionText", Color::System(19)},
    {u"Info", Color::System(24)},
    {u"InfoBk", Color::System(24)},
    {u"InfoText", Color::System(23)},
    {u"Menu", Color::System(4)},
    {u"MenuBar", Color::System(30)},
    {u"MenuHilight", Color::System(29)},
    {u"MenuText", Color::System(7)},
    {u"ScrollBar", Color::System(0)},
    {u"Window", Color::System(5)},
    {u"WindowFrame", Color::System(6)},
    {u"WindowText", Color::System(8)},
}};

// Fixed values for the system indices 0 to 30. The position in the array is the index, so
// inserting or dropping an entry would shift the answers for those after it: index 15, which
// BtnFace and Control use, reads (212, 208, 200) here.
constexpr std::array<Color, 31> kClassic = {{
    Color::Rgb(212, 208, 200),  // 0
    Color::Rgb(58, 110, 165),   // 1
    Color::Rgb(10, 36, 106),    // 2
    Color::Rgb(128, 128, 128),  // 3
    Color::Rgb(212, 208, 200),  // 4
    Color::Rgb(255, 255, 255),  // 5
    Color::Rgb(0, 0, 0),        // 6
    Color::Rgb(0, 0, 0),        // 7
    Color::Rgb(0, 0, 0),        // 8
    Color::Rgb(255, 255, 255),  // 9
    Color::Rgb(212, 208, 200),  // 10
    Color::Rgb(212, 208, 200),  // 11
    Color::Rgb(128, 128, 128),  // 12
    Color::Rgb(10, 36, 106),    // 13
    Color::Rgb(255, 255, 255),  // 14
    Color::Rgb(212, 208, 200),  // 15
    Color::Rgb(128, 128, 128),  // 16
    Color::Rgb(128, 128, 128),  // 17
    Color::Rgb(0, 0, 0),        // 18
    Color::Rgb(212, 208, 200),  // 19
    Color::Rgb(255, 255, 255),  // 20
    Color::Rgb(64, 64, 64),     // 21
    Color::Rgb(212, 208, 200),  // 22
    Color::Rgb(0, 0, 0),        // 23
    Color::Rgb(255, 255, 225),  // 24
    Color::Rgb(181, 181, 181),  // 25
    Color::Rgb(0, 0, 128),      // 26
    Color::Rgb(166, 202, 240),  // 27
    Color::Rgb(192, 192, 192),  // 28
    Color::Rgb(10, 36, 106),    // 29
    Color::Rgb(212, 208, 200),  // 30
}};

// Null until a provider is set, and then the classic table answers. It is atomic because one
// thread may store it while others read it in GetSysColor.
std::atomic<SysColorProvider> g_provider{nullptr};

// Folds A to Z only, by adding 32 ('A' is 65, 'a' is 97). Any other unit, such as an accented
// letter, comes back unchanged, whatever the locale.
char16_t Lower(char16_t c) {
  return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
}

bool EqualsNoCase(std::u16string_view a, std::u16string_view b) {
  // The length test also keeps b[i] in range in the loop below.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (Lower(a[i]) != Lower(b[i])) return false;
  }
  return true;
}

// Gives 0 to 15 for a digit in either case, for example 12 for both 'c' and 'C'. HexPair relies on
// the negative result to tell a bad digit from zero.
int HexDigit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

// Two characters read as a hexadecimal number, stopping at the first non-digit.
unsigned HexPair(std::u16string_view s, std::size_t at) {
  // Stays 0 when the first character is no digit or `at` lies past the end, so a damaged pair
  // still gives a component in range.
  unsigned v = 0;
  for (std::size_t i = at; i < at + 2 && i < s.size(); ++i) {
    const int d = HexDigit(s[i]);
    if (d < 0) break;
    // "7F" goes 7, then 7 * 16 + 15 = 127. With "7G" the loop has stopped after one digit and the
    // result is 7, not 112.
    v = v * 16 + static_cast<unsigned>(d);
  }
  return v;
}

// Shared by the buffer forms of ToColorName and ToHexText. The buffer must really have room for
// `size` units, because all of them are written and not just the length of the text.
void CopyToBuffer(const std::u16string& s, char16_t* buffer, int size) {
  // With no room even for the NUL nothing is written, and the subtraction below never sees a size
  // under 1.
  if (!buffer || size <= 0) return;
  std::fill(buffer, buffer + size, u'\0');
  // One unit is held back for the NUL, so "Aqua" into a buffer of 3 gives "Aq". The caller gets no
  // sign that the text was cut.
  const std::size_t n = std::min(s.size(), static_cast<std::size_t>(size - 1));
  std::copy_n(s.data(), n, buffer);
}

}  // namespace

Color ClassicSysColor(int index) {
  return index >= 0 && index < static_cast<int>(kClassic.size())
             ? kClassic[static_cast<std::size_t>(index)]
             : Color();
}

// The change takes effect at the next GetSysColor. A call that has already loaded the old pointer
// may still run it after this returns, so the old provider has to stay callable.
void SetSysColorProvider(SysColorProvider provider) {
  g_provider.store(provider);
}

// Once a provider is set its answer is final: the classic table is not consulted for an index it
// does not know.
Color GetSysColor(int index) {
  // Loaded once into a local, so the test and the call use the same pointer even if another thread
  // stores null in between.
  const SysColorProvider p = g_provider.load();
  return p ? p(index) : ClassicSysColor(index);
}

// Accepts the -1 of TableIndex and turns it into an empty view, which ToColorName builds on. The
// views point at string literals and stay valid for the whole run.
std::u16string_view NamedColors::TableName(int index) {
  return index >= 0 && index < kTableSize ? kTable[static_cast<std::size_t>(index)].name
                                          : std::u16string_view();
}

// A system entry is returned unresolved.
Color NamedColors::TableValue(int index) {
  return index >= 0 && index < kTableSize ? kTable[static_cast<std::size_t>(index)].value : Color();
}

// The order of the attempts matters: a comma anywhere wins over a '#', and a '#' wins over the
// names. The text is not trimmed before the name comparison, so a name with a space in front finds
// no entry.
NamedColors NamedColors::FromText(std::u16string_view text) {
  // For "10,20,30" the first comma is at 2 and the second at 5, so the numbers are read from
  // offsets 0, 3 and 6.
  if (const auto comma = text.find(u','); comma != std::u16string_view::npos) {
    // Only the low eight bits are kept, so a parsed 300 becomes 44 and a parsed -1 becomes 255;
    // nothing is clamped.
    const unsigned r = static_cast<unsigned>(ParseLeadingInt(text)) & 0xFF;
    const unsigned g = static_cast<unsigned>(ParseLeadingInt(text.substr(comma + 1))) & 0xFF;
    unsigned b = 0;
    // With no second comma blue stays 0, so "10,20" is (10, 20, 0). Starting at comma + 1 is
    // allowed even when the comma is the last character.
    if (const auto comma2 = text.find(u',', comma + 1); comma2 != std::u16string_view::npos) {
      b = static_cast<unsigned>(ParseLeadingInt(text.substr(comma2 + 1))) & 0xFF;
    }
    return NamedColors(Color::Rgb(r, g, b));
  }
  if (const auto hash = text.find(u'#'); hash != std::u16string_view::npos) {
    // Only a text of exactly seven characters is read; a short form such as "#FFF" is black.
    if (text.size() != 7) return NamedColors(Color::Rgb(0, 0, 0));
    // "#1E90FF" gives 0x1E, 0x90 and 0xFF, that is (30, 144, 255), the value of DodgerBlue.
    return NamedColors(
        Color::Rgb(HexPair(text, hash + 1), HexPair(text, hash + 3), HexPair(text, hash + 5)));
  }
  for (const NamedColor& entry : kTable) {
    if (EqualsNoCase(text, entry.name)) return NamedColors(entry.value);
  }
  return NamedColors(Color::Rgb(0, 0, 0));
}

// Resolved anew on each call, so the result for a system colour can change when the provider does.
Color NamedColors::ToColor() const {
  if (m_cr.isSystem()) return GetSysColor(m_cr.systemIndex());
  return m_cr;
}

// Compares the held value before any resolving, which lets a system colour come back as its name.
// Where names share a value the first is found: a colour read as "Cyan" reports Aqua, and
// "Control" reports BtnFace.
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
  const Color cr = ToColor();
  // '#', six digits and the NUL take exactly 8 bytes. The zero padding makes (0, 128, 0) print as
  // "#008000".
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%02X%02X%02X", cr.red(), cr.green(), cr.blue());
  return AsciiToUtf16(buf);
}

void NamedColors::ToHexText(char16_t* buffer, int size) const {
  CopyToBuffer(ToHexText(), buffer, size);
}

// A name is preferred over digits: (0, 255, 255) is written "Aqua" and (1, 2, 3) is written
// "#010203". A colour still held as a system index is written by name, not by its current value.
std::u16string FormatColorValue(Color cr) {
  const NamedColors color(cr);
  return color.TableIndex() != -1 ? color.ToColorName() : color.ToHexText();
}

}  // namespace tamsor

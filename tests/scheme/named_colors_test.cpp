// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#include <gtest/gtest.h>

#include "platform/text.h"
#include "scheme/named_colors.h"

namespace tamsor {
namespace {

// The table is tested at its seams. Entries 0 to 139 are the HTML names and 140 to 178 the system
// colours, so 179 is one past the end and gives an empty name. A table position is not a system
// index: WindowText sits at 178 but holds system colour 8.
TEST(NamedColors, tableHasHtmlNamesThenSystemColours) {
  EXPECT_EQ(NamedColors::TableName(0), u"AliceBlue");
  EXPECT_EQ(NamedColors::TableName(139), u"YellowGreen");
  EXPECT_EQ(NamedColors::TableName(140), u"ActiveBorder");
  EXPECT_EQ(NamedColors::TableName(178), u"WindowText");
  EXPECT_EQ(NamedColors::TableName(179), u"");
  EXPECT_EQ(NamedColors::TableValue(178), Color::System(8));
  // The three values that differ from the usual web colours.
  EXPECT_EQ(NamedColors::FromText(u"BlanchedAlmond").ToColor(), Color::Rgb(255, 255, 205));
  EXPECT_EQ(NamedColors::FromText(u"Gray").ToColor(), Color::Rgb(127, 127, 127));
  EXPECT_EQ(NamedColors::FromText(u"YellowGreen").ToColor(), Color::Rgb(139, 205, 50));
  for (int i = 0; i < 140; ++i) EXPECT_FALSE(NamedColors::TableValue(i).isSystem());
}

// Expected values show the lenient reading: a missing blue is 0, 300 keeps its low byte (300 - 256
// = 44) and -1 becomes 255. Three hex digits and unknown names both give black.
TEST(NamedColors, readsColourValues) {
  struct Case {
    const char16_t* text;
    Color expected;
  };
  const Case cases[] = {
      {u"10,20", Color::Rgb(10, 20, 0)},        {u"300, 2 ,-1", Color::Rgb(44, 2, 255)},
      {u"#1E90ff", Color::Rgb(30, 144, 255)},   {u"#abc", Color::Rgb(0, 0, 0)},
      {u"cyan", Color::Rgb(0, 255, 255)},       {u"DODGERBLUE", Color::Rgb(30, 144, 255)},
      {u"no such colour", Color::Rgb(0, 0, 0)}, {u"WindowText", ClassicSysColor(8)},
      {u"infobk", ClassicSysColor(24)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NamedColors::FromText(c.text).ToColor(), c.expected) << Utf16ToUtf8(c.text);
  }
}

TEST(NamedColors, writesTheFirstMatchingNameElseHex) {
  EXPECT_EQ(FormatColorValue(Color::Rgb(0, 255, 255)), u"Aqua");
  EXPECT_EQ(FormatColorValue(Color::Rgb(255, 0, 255)), u"Fuchsia");
  EXPECT_EQ(FormatColorValue(Color::Rgb(1, 2, 3)), u"#010203");
  EXPECT_EQ(FormatColorValue(Color::Rgb(171, 205, 239)), u"#ABCDEF");
  // Room for four characters and the terminator, so DodgerBlue is cut to "Dodg".
  char16_t buffer[5];
  NamedColors(Color::Rgb(30, 144, 255)).ToColorName(buffer, 5);
  EXPECT_EQ(std::u16string(buffer), u"Dodg");
  // Without a matching name the buffer is emptied, where FormatColorValue falls back to hex.
  NamedColors(Color::Rgb(1, 2, 3)).ToColorName(buffer, 5);
  EXPECT_EQ(std::u16string(buffer), u"");
}

TEST(NamedColors, systemColoursResolveThroughTheInstalledProvider) {
  const NamedColors window = NamedColors::FromText(u"Window");
  EXPECT_EQ(window.ToColor(), Color::Rgb(255, 255, 255));
  // Any index but 5 gives a different colour, so a lookup under the wrong index would show.
  SetSysColorProvider(
      [](int index) { return index == 5 ? Color::Rgb(1, 2, 3) : Color::Rgb(9, 9, 9); });
  EXPECT_EQ(NamedColors::FromText(u"Window").ToColor(), Color::Rgb(1, 2, 3));
  EXPECT_EQ(NamedColors(Color::System(5)).ToHexText(), u"#010203");
  // The position comes from the system index, not from the colour the provider returns.
  EXPECT_EQ(NamedColors(Color::System(5)).TableIndex(), 176);
  // The provider outlives a single call, so it is removed here; other tests expect the classic
  // colours.
  SetSysColorProvider(nullptr);
  EXPECT_EQ(NamedColors(Color::System(5)).ToColor(), Color::Rgb(255, 255, 255));
}

}  // namespace
}  // namespace tamsor

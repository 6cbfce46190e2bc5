// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "editor/scheme_editor.h"
#include "platform/text.h"
#include "scheme/builtin_schemes.h"
#include "scheme/default_scheme.h"
#include "scheme/named_colors.h"
#include "tests/editor/tree_test_support.h"
#include "tests/support/test_support.h"

namespace tamsor {
namespace {

// The written file as UTF-8 text with "\n" line ends, after checking its encoding.
std::string WrittenText(const SchemeEditor& tree, NodeId start) {
  const std::string bytes = tree.FormatSchemeFile(start);
  // The first two bytes are the UTF-16 little-endian mark; the loop below starts at index 2 to
  // step over it.
  EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
  std::u16string text;
  // Each pair of bytes is one code unit, low byte first: 2A 00 gives 0x002A, the "*". The casts to
  // unsigned char keep bytes from 0x80 up from being sign-extended into the other half.
  for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
    text.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                         static_cast<unsigned char>(bytes[i + 1]) << 8));
  }
  std::string utf8 = Utf16ToUtf8(text);
  std::string out;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    // Only a CR directly before an LF is dropped, and the LF is copied on the next turn. Any other
    // CR, one at the very end included, fails the test.
    if (utf8[i] == '\r' && i + 1 < utf8.size() && utf8[i + 1] == '\n') continue;
    EXPECT_NE(utf8[i], '\r') << "bare CR";
    out.push_back(utf8[i]);
  }
  // With no line end in the text, find gives npos, and adding 1 wraps to 0, so the whole text is
  // returned.
  return out.substr(out.find('\n') + 1);  // without the declaration
}

TEST(SchemeFileWriting, defaultTreeReproducesTheBuiltInFileExactly) {
  SchemeEditor tree;
  PrepareSchemeEditor(tree);
  tree.LoadDefaultScheme();
  const std::string written = tree.FormatSchemeFile(tree.GetRootItem());
  EXPECT_EQ(written.size(), 7524u);
  EXPECT_EQ(written, std::string(DefaultSchemeBytes()));
}

// The rule kinds beyond the classic ones go through the tree unchanged.
TEST(SchemeFileWriting, builtinSchemesKeepTheirRuleKindsThroughTheTree) {
  for (const BuiltinScheme& b : BuiltinSchemes()) {
    SchemeEditor tree;
    PrepareSchemeEditor(tree);
    // The expected bytes come from this same scheme through WriteScheme, which never touches the
    // tree, so anything the tree loses or alters shows up as a difference.
    const Scheme scheme = *BuiltinSchemeByName(b.name);
    tree.LoadScheme(scheme);
    EXPECT_EQ(tree.FormatSchemeFile(tree.GetRootItem()), WriteScheme(scheme)) << b.name;
  }
}

TEST(SchemeFileWriting, layoutOfSmallTrees) {
  SchemeEditor tree;
  PrepareSchemeEditor(tree);
  // With no children the root closes itself with "/>"; once A is inserted below, it needs a
  // closing tag of its own.
  const NodeId root = tree.InsertNode(u"R", 0, 0);
  EXPECT_EQ(WrittenText(tree, root),
            "<root name=\"R\" separator=\"0\" checked=\"0\" enabled=\"1\" image=\"0\"/>\n");

  const NodeId a = tree.InsertNode(u"A", 0, 0, root);
  const NodeId b = tree.InsertNode(u"B", 0, 0, a);
  // kNoImage leaves the image attribute out altogether, while image 0 is written as image="0".
  tree.InsertNode(u"*.c", kNoImage, kNoImage, b);
  const std::string text = WrittenText(tree, root);
  const std::string tail =
      "\t\t\t<item name=\"*.c\" separator=\"0\" checked=\"0\" enabled=\"1\"/>\n"
      "\t\t</item>\n\t</item>\n</root>\n";
  // A shorter text must stop the test here: the unsigned subtraction below would wrap, and substr
  // would throw.
  ASSERT_GE(text.size(), tail.size());
  EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
}

TEST(SchemeFileWriting, attributesEscapingColoursAndNotes) {
  SchemeEditor tree;
  PrepareSchemeEditor(tree);
  const NodeId root = tree.InsertNode(u"a&b\"c<d>e'f", 0, 0);
  struct Case {
    Color text;
    Color back;
    const char* expected;
  };
  const Case cases[] = {
      {Color::Rgb(0, 255, 255), kNoColor, " text-color=\"Aqua\""},
      {Color::Rgb(30, 144, 255), Color::Rgb(1, 2, 3),
       " text-color=\"DodgerBlue\" text-background-color=\"#010203\""},
      {kNoColor, Color::Rgb(255, 255, 205), " text-background-color=\"BlanchedAlmond\""},
  };
  for (const Case& c : cases) {
    const NodeId item = tree.InsertNode(u"x", 2, 2, root);
    tree.GetNodeData(item)->textColor = c.text;
    tree.GetNodeData(item)->backColor = c.back;
    // FormatNodeElement ends after the last attribute, without ">" or "/>", so the expected
    // strings are unclosed too. Colours stand between enabled and image.
    EXPECT_EQ(Utf16ToUtf8(tree.FormatNodeElement(item, u"item")),
              std::string("<item name=\"x\" separator=\"0\" checked=\"0\" enabled=\"1\"") +
                  c.expected + " image=\"2\"");
  }
  // Values are written in double quotes, so the apostrophe needs no escape and stays as it is.
  EXPECT_EQ(Utf16ToUtf8(tree.FormatNodeElement(root, u"root")),
            "<root name=\"a&amp;b&quot;c&lt;d&gt;e'f\" separator=\"0\" checked=\"0\" "
            "enabled=\"1\" image=\"0\"");

  const NodeId noted = tree.InsertNode(u"n", kNoImage, kNoImage, root);
  // A width of 0 writes the note without a note-width attribute.
  tree.SetNodeNote(noted, u"say \"hi\" & <go>", 0);
  EXPECT_EQ(Utf16ToUtf8(tree.FormatNodeElement(noted, u"item")),
            "<item name=\"n\" separator=\"0\" checked=\"0\" enabled=\"1\" "
            "note=\"say &quot;hi&quot; &amp; &lt;go&gt;\"");
  tree.SetNodeNote(noted, u"w", 120);
  EXPECT_NE(
      Utf16ToUtf8(tree.FormatNodeElement(noted, u"item")).find(" note=\"w\" note-width=\"120\""),
      std::string::npos);
  // An empty note drops the width too, even though 120 is passed. The search for "note" would also
  // find "note-width", and the item's own name, "n", cannot match it.
  tree.SetNodeNote(noted, u"", 120);
  EXPECT_EQ(Utf16ToUtf8(tree.FormatNodeElement(noted, u"item")).find("note"), std::string::npos);
}

TEST(SchemeFileWriting, severalTopLevelItemsStayUnderOneRoot) {
  SchemeEditor tree;
  PrepareSchemeEditor(tree);
  const NodeId p = tree.InsertNode(u"P", 0, 0);
  tree.InsertNode(u"*.a", 2, 2, p);
  const NodeId q = tree.InsertNode(u"Q", 0, 0);
  tree.InsertNode(u"*.b", 2, 2, q);
  tree.InsertNode(u"R", 0, 0);

  test::TempDir dir;
  // Saving from the first top-level item takes in the ones after it: Q and R are read back as
  // children of P, each keeping its own subtree.
  ASSERT_TRUE(tree.SaveSchemeFile(p, dir / "s.xml").ok());
  SchemeEditor back;
  PrepareSchemeEditor(back);
  ASSERT_TRUE(back.LoadSchemeFile(dir / "s.xml").ok());
  EXPECT_EQ(test::DumpTree(back), "P i=0\n  *.a i=2\n  Q i=0\n    *.b i=2\n  R i=0\n");
  const std::string text = WrittenText(tree, p);
  EXPECT_EQ(text.find("<root"), 0u);
  // The search starts at 1 to pass the opening tag; "</root>" does not match because of its slash.
  EXPECT_EQ(text.find("<root", 1), std::string::npos);
}

TEST(SchemeFileWriting, saveAndLoadKeepWhatTheFormatHolds) {
  SchemeEditor tree;
  test::LoadXml(tree,
                "<root name=\"P\" image=\"0\">"
                "<item name=\"D\" image=\"0\" text-color=\"WindowText\">"
                "<item name=\"*.x\" checked=\"1\" image=\"2\" note=\"n&amp;1\" note-width=\"7\"/>"
                "<item separator=\"1\" text-background-color=\"10,20\"/>"
                "<item name=\"*.y\" enabled=\"0\" checked=\"1\" image=\"2\"/>"
                "</item></root>");
  test::TempDir dir;
  ASSERT_TRUE(tree.SaveSchemeFile(tree.GetRootItem(), dir / "a.xml").ok());
  SchemeEditor back;
  PrepareSchemeEditor(back);
  back.LoadSchemeFile(dir / "a.xml");
  // The two trees agreeing does not show that the first load was right, as a value lost there is
  // missing from both. The checks below therefore compare with the values in the XML.
  ASSERT_EQ(test::DumpTree(back), test::DumpTree(tree));
  ASSERT_EQ(back.FormatSchemeFile(back.GetRootItem()), tree.FormatSchemeFile(tree.GetRootItem()));
  const NodeId d = back.GetChildItem(back.GetRootItem());
  EXPECT_EQ(back.GetNodeData(d)->textColor, ClassicSysColor(8));
  const NodeId x = back.GetChildItem(d);
  EXPECT_EQ(back.GetNodeNote(x), u"n&1");
  EXPECT_EQ(back.GetNodeData(x)->noteWidth, 7);
  // The item after "*.x" is the unnamed separator. Its colour "10,20" has no third part, which is
  // read as 0.
  EXPECT_EQ(back.GetNodeData(back.GetNextSiblingItem(x))->backColor, Color::Rgb(10, 20, 0));
}

TEST(SchemeFileWriting, failedSaveReturnsZeroAndKeepsTheOldFile) {
  SchemeEditor tree;
  PrepareSchemeEditor(tree);
  tree.LoadDefaultScheme();
  test::TempDir dir;
  const std::string path = dir / "scheme.xml";
  const std::string old = "old content that must survive";
  test::WriteFile(path, old);

  EXPECT_FALSE(tree.SaveSchemeFile(tree.GetRootItem(), std::string()).ok());
  EXPECT_FALSE(tree.SaveSchemeFile(kNoNode, path).ok());
  EXPECT_FALSE(tree.SaveSchemeFile(tree.GetRootItem(), dir / "no/such/dir.xml").ok());

  // A write that fails part-way, as on a full disk: the file size limit stops it at 1000 bytes.
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  // By default SIGXFSZ ends the process. When it is ignored, the write over the limit fails with
  // an error that the save can report.
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  // Only the soft limit is lowered; the hard one stays, so the process may raise the limit again
  // afterwards. The default scheme takes 7524 bytes, so 1000 cuts it off part-way.
  small.rlim_cur = 1000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  // The result is kept and checked after the limit is restored, since the limit holds for the
  // whole process and could also cut off test output going to a file.
  const bool written = tree.SaveSchemeFile(tree.GetRootItem(), path).ok();
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldHandler);

  EXPECT_FALSE(written);
  EXPECT_EQ(test::ReadFile(path), old);
  // The count takes in directories as well, so a "no" folder made by the save into a missing
  // directory would also show here.
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    (void)entry;
    ++files;
  }
  EXPECT_EQ(files, 1) << "a partial file was left behind";

  // With the limit back, the same save to the same path goes through and replaces the old content.
  ASSERT_TRUE(tree.SaveSchemeFile(tree.GetRootItem(), path).ok());
  EXPECT_EQ(test::ReadFile(path), std::string(DefaultSchemeBytes()));
}

}  // namespace
}  // namespace tamsor

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#include <gtest/gtest.h>

#include <string>

#include "editor/scheme_editor.h"
#include "scheme/default_scheme.h"
#include "scheme/scheme.h"
#include "scheme/xml_document.h"
#include "tests/editor/tree_test_support.h"
#include "tests/support/test_support.h"

namespace tamsor {
namespace {

using test::DumpTree;
using test::LoadXml;

// One row of the table below. The name becomes part of the test's name, so it must be unique and
// hold just letters, digits and underscores; tree is the exact DumpTree text, with a line end
// after the last item.
struct ReadCase {
  const char* name;
  const char* xml;
  const char* tree;
};

// Carries the parameter and nothing else; the tree under test is made in the test body, so the
// cases share no state.
class SchemeReading : public ::testing::TestWithParam<ReadCase> {};

// LoadXml is called with its default byte-order mark, so the table varies the markup and leaves
// the encoding to the tests further down.
TEST_P(SchemeReading, givesTheTreeOfTheDocument) {
  SchemeEditor tree;
  LoadXml(tree, GetParam().xml);
  EXPECT_EQ(DumpTree(tree), GetParam().tree);
}

// Decoding goes over a value once: "&amp;lt;" ends as "&lt;" and not as "<", while "&#xZZ;", which
// is no number, stays as written. In the separator case the line is two spaces of depth plus "
// sep", as name, check and image are dropped. The lambda at the end names each case by its own
// name rather than by its index.
INSTANTIATE_TEST_SUITE_P(
    Cases, SchemeReading,
    ::testing::Values(
        ReadCase{"attributeOrderDoesNotMatter",
                 "<root image=\"0\" name=\"P\"><x checked=\"1\" image=\"2\" name=\"*.a\"/>"
                 "<y name=\"*.b\" image=\"2\" other=\"q\">text</y></root>",
                 "P i=0\n  *.a i=2 c=1\n  *.b i=2\n"},
        ReadCase{"withoutDeclaration", "<root name=\"P\"><item name=\"D\" image=\"0\"/></root>",
                 "P\n  D i=0\n"},
        ReadCase{"singleQuotes", "<root name='P \"x\"' checked=\"1\"/>", "P \"x\" c=1\n"},
        ReadCase{"spacesAroundEquals", "<root name = \"P\" image\t=\t'0'/>", "P i=0\n"},
        ReadCase{"entitiesDecodeInOnePass",
                 "<root name=\"a&amp;lt;b&quot;&apos;&#65;&#x4e2d;&#1;&#xZZ;\"/>",
                 "a&lt;b\"'A中\u0001&#xZZ;\n"},
        ReadCase{"namesAreTrimmed", "<root name=\"  P  \"><item name=\" ... \"/></root>",
                 "P\n  ...\n"},
        ReadCase{"threeDotsStopTheLoad",
                 "<root name=\"P\"><item name=\"A\"/><item name=\"...\"/><item name=\"B\"/>"
                 "</root>",
                 "P\n  A\n"},
        ReadCase{"imageBeyondTheListHasNoImage",
                 "<root name=\"P\"><item name=\"A\" image=\"3\"/><item name=\"B\" "
                 "image=\"65534\"/></root>",
                 "P\n  A\n  B\n"},
        ReadCase{"separatorIgnoresTextCheckImageAndNote",
                 "<root name=\"P\"><item name=\"S\" separator=\"1\" checked=\"1\" "
                 "enabled=\"0\" image=\"0\" note=\"n\"/></root>",
                 "P\n   sep\n"},
        ReadCase{"greaterThanInTextIsText",
                 "<root name=\"P\">><item name=\"A\"/></root><item name=\"B\"/>", "P\n  A\n  B\n"},
        ReadCase{"greaterThanInAValueIsPartOfIt", "<root name=\"a>b\"><item name='c>d'/></root>",
                 "a>b\n  c>d\n"},
        ReadCase{"commentRunsToItsEnd",
                 "<root name=\"P\"><!-- a > b <c/> it's --><item name=\"A\"/></root>", "P\n  A\n"},
        ReadCase{"laterTopLevelElementsGoBelowTheRoot",
                 "<root name=\"P\"><item name=\"A\"/></item><item name=\"B\"><item "
                 "name=\"C\"/></item></root>",
                 "P\n  A\n  B\n    C\n"},
        ReadCase{"missingEndTagNestsTheRest",
                 "<root name=\"P\"><item name=\"A\"><item name=\"B\"/></root>", "P\n  A\n    B\n"},
        // Between a tag's parts they separate; inside a value they are dropped.
        ReadCase{"lineBreaksAndTabs",
                 "<root name=\"P\r\n\tQ\">\r\n\t<item\tname=\"A\"\r\n\timage=\"0\"/></root>",
                 "PQ\n  A i=0\n"},
        ReadCase{"declarationAndTextBeforeTheRootAreSkipped",
                 "<?xml version=\"1.0\"?> junk <root name=\"P\"/>", "P\n"}),
    [](const auto& p) { return std::string(p.param.name); });

// Every valid XML spelling of one scheme reads as the scheme the program wrote, and writing it
// again gives the program's bytes: quotes of either kind, white space around "=" and between
// attributes, other attribute orders, attributes whose names end in a known one.
TEST(SchemeReading, everyValidSpellingReadsAlikeAndWritesBackTheSame) {
  // The reference is loaded from this text rather than compared with it; what the other spellings
  // must equal is its dump and its formatted bytes.
  const std::string written =
      "<root name=\"Project\" checked=\"1\" image=\"0\">"
      "<item name=\"Debug\" checked=\"1\" image=\"0\" note=\"a &amp; b\">"
      "<item name=\"*.obj\" checked=\"0\" image=\"2\"/></item>"
      "<item name=\"*.pch\" checked=\"1\" image=\"2\"/></root>";
  SchemeEditor reference;
  LoadXml(reference, written);
  const std::string tree = DumpTree(reference);
  // DumpTree shows no notes, so the formatted file is what proves that "a &amp; b" and "a &#38; b"
  // were read as the same note.
  const std::string bytes = reference.FormatSchemeFile(reference.GetRootItem());
  // The first changes the quotes, the second the white space. The third changes the order and adds
  // decoys: reading x-checked="0" as checked would clear the check of Debug, x-name would rename
  // *.obj, and the item inside the comment would add a line.
  const std::string spellings[] = {
      "<root name='Project' checked='1' image='0'>"
      "<item name='Debug' checked='1' image='0' note='a &amp; b'>"
      "<item name='*.obj' checked='0' image='2'/></item>"
      "<item name='*.pch' checked='1' image='2'/></root>",
      "<root name = \"Project\"\tchecked =\"1\"\r\n image= \"0\" >\r\n"
      "  <item\tname=\"Debug\"\n checked=\"1\" image=\"0\" note=\"a &#38; b\" >\n"
      "    <item name=\"*.obj\" checked=\"0\" image=\"2\" />\n  </item>\n"
      "  <item name=\"*.pch\" checked=\"1\" image=\"2\"\n/>\n</root>\n",
      "<root image=\"0\" checked=\"1\" name=\"Project\">"
      "<item note=\"a &amp; b\" image=\"0\" x-checked=\"0\" checked=\"1\" name=\"Debug\">"
      "<item x-name=\"no\" image=\"2\" checked=\"0\" name=\"*.obj\"/></item>"
      "<!-- <item name=\"gone\"/> --><item image=\"2\" tamsor-image=\"9\" "
      "name=\"*.pch\" checked=\"1\"/></root>",
  };
  // A new editor for each spelling, because a load adds to what the tree already holds.
  for (const std::string& spelling : spellings) {
    SchemeEditor read;
    LoadXml(read, spelling);
    EXPECT_EQ(DumpTree(read), tree) << spelling;
    EXPECT_EQ(read.FormatSchemeFile(read.GetRootItem()), bytes) << spelling;
  }
}

// The body is loaded once without mark or declaration, and its dump is what the four byte forms
// must give.
TEST(SchemeReading, byteOrderMarkAndDeclarationDoNotChangeTheTree) {
  const std::string body =
      "<root name=\"Projekt ü\" image=\"0\"><item name=\"*.obj\" checked=\"1\" image=\"2\"/>"
      "</root>";
  // The encoding named here fits none of the variants, which are UTF-16LE or UTF-8. A reader that
  // believed it would spoil the "ü", so the bytes themselves have to decide.
  const std::string decl = "<?xml version=\"1.0\" encoding=\"ISO-8859-15\"?>\r\n";
  SchemeEditor reference;
  LoadXml(reference, body, false);
  const std::string expected = DumpTree(reference);
  // The root has no checked attribute, yet shows c=1: its check follows from its only child, which
  // is checked.
  ASSERT_EQ(expected, "Projekt ü i=0 c=1\n  *.obj i=2 c=1\n");

  const std::string variants[] = {
      test::Utf16LeBytes(decl + body, true), test::Utf16LeBytes(decl + body, false),
      "\xEF\xBB\xBF" + decl + body,  // UTF-8 as a text editor saves it
      decl + body,                   // UTF-8 without a byte-order mark
  };
  for (const std::string& bytes : variants) {
    SchemeEditor tree;
    PrepareSchemeEditor(tree);
    ASSERT_TRUE(tree.LoadSchemeBuffer(bytes.data(), bytes.size()));
    EXPECT_EQ(DumpTree(tree), expected);
  }
}

// The 51 items are the root, 5 folders and 17 file types directly below it, and 28 file types
// inside the folders.
TEST(SchemeReading, defaultResourceLoadsTheBuiltInTree) {
  SchemeEditor tree;
  PrepareSchemeEditor(tree);
  tree.LoadDefaultScheme();
  EXPECT_EQ(tree.GetCount(), 51);
  const std::string dump = DumpTree(tree);
  EXPECT_EQ(dump.substr(0, dump.find('\n', dump.find("*.dep"))),
            "Project i=0\n  Debug i=0 c=1\n    *.dep i=2 c=1");
  // Five folders and seventeen file types under the root; 28 file types in the folders.
  int folders = 0;
  int fileTypes = 0;
  // Goes over the direct children of the root and no deeper; the handle turns false after the last
  // sibling.
  for (NodeId h = tree.GetChildItem(tree.GetRootItem()); h; h = tree.GetNextSiblingItem(h)) {
    int image = 0;
    int selected = 0;
    tree.GetItemImage(h, image, selected);
    ++(image == kImageFolder ? folders : fileTypes);
  }
  EXPECT_EQ(folders, 5);
  EXPECT_EQ(fileTypes, 17);
}

// The tree is set up by hand and given no image list, so image="0" in the document is dropped and
// the dump has no " i=0".
TEST(SchemeReading, withoutImageListImagesAreSwitchedOff) {
  SchemeEditor tree;
  tree.InitTree(true);
  tree.EnableSmartCheck(true);
  const std::string bytes = test::Utf16LeBytes("<root name=\"P\" image=\"0\"/>", true);
  tree.LoadSchemeBuffer(bytes.data(), bytes.size());
  EXPECT_FALSE(tree.ImagesEnabled());
  EXPECT_EQ(DumpTree(tree), "P\n");
}

// Four ways to fail: an empty path, a missing file, an empty file and a directory. The item put in
// first shows that a failed load neither clears the tree nor adds to it.
TEST(SchemeReading, filesThatCannotBeReadLeaveTheTreeAlone) {
  test::TempDir dir;
  test::WriteFile(dir / "empty.xml", "");
  SchemeEditor tree;
  PrepareSchemeEditor(tree);
  tree.InsertNode(u"kept", 0, 0);
  EXPECT_FALSE(tree.LoadSchemeFile(std::string()).ok());
  EXPECT_FALSE(tree.LoadSchemeFile(dir / "missing.xml").ok());
  EXPECT_FALSE(tree.LoadSchemeFile(dir / "empty.xml").ok());
  EXPECT_FALSE(tree.LoadSchemeFile(dir.path()).ok());
  EXPECT_EQ(DumpTree(tree), "kept i=0\n");
  // A file that is not a scheme still reads: one item with an empty text.
  test::WriteFile(dir / "junk.xml", std::string("\x01\x02\x03", 3));
  EXPECT_TRUE(tree.LoadSchemeFile(dir / "junk.xml").ok());
  // The item kept from before plus the one read from the junk: a successful load adds to the tree
  // and does not empty it.
  EXPECT_EQ(tree.GetCount(), 2);
}

// ClassifyTag gets one whole tag with its brackets and gives the kind, with the text between the
// marks put into content.
TEST(XmlDocument, classifiesMarkup) {
  struct Case {
    const char16_t* tag;
    int kind;
    const char16_t* content;
  };
  const Case cases[] = {
      {u"<a b=\"1\">", XmlDocument::kStart, u"a b=\"1\""},
      {u"</a>", XmlDocument::kEnd, u"a"},
      {u"<a/>", XmlDocument::kEmpty, u"a"},
      {u"<!-- x -->", XmlDocument::kSkip, u""},
      {u"<?xml?>", XmlDocument::kSkip, u""},
      {u"", XmlDocument::kSkip, u""},
  };
  for (const Case& c : cases) {
    // Filled beforehand so that the skipped kinds, the empty tag included, are seen to clear the
    // content and not just leave it untouched.
    std::u16string content = u"old";
    EXPECT_EQ(XmlDocument::ClassifyTag(c.tag, content), c.kind);
    EXPECT_EQ(content, c.content);
  }
}

// NextChildOf is told the parent and nothing else, so the place of a walk is kept per parent.
// Walking the children of a must not move the walk over the root's children, which still goes on
// to b, and each walk ends in null by itself.
TEST(XmlDocument, childWalksNest) {
  XmlDocument doc;
  doc.ParseText(u"<r><a><x/><y/></a><b/></r>");
  XmlElement* a = XmlDocument::FirstChildOf(doc.m_root);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(XmlDocument::FirstChildOf(*a)->m_tag, u"x");
  EXPECT_EQ(XmlDocument::NextChildOf(doc.m_root)->m_tag, u"b");
  EXPECT_EQ(XmlDocument::NextChildOf(*a)->m_tag, u"y");
  EXPECT_EQ(XmlDocument::NextChildOf(*a), nullptr);
  EXPECT_EQ(XmlDocument::NextChildOf(doc.m_root), nullptr);
}

}  // namespace
}  // namespace tamsor

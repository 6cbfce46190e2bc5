// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#include "desktop/scheme_session.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/text.h"
#include "settings/settings.h"
#include "tests/support/fs_support.h"
#include "tests/support/test_support.h"

// The settings dialog's scheme as both desktop programs drive it, with answers a test gives.
namespace tamsor {
namespace {

namespace fs = std::filesystem;

class Answers : public SchemeQuestions {
 public:
  std::u16string Words(const char* phrase) override { return Utf8ToUtf16(phrase); }
  bool Message(const std::u16string& text, Icon, bool okCancel) override {
    said.push_back(text);
    return !okCancel || yes;
  }
  int Choose(const std::u16string& text, const std::vector<std::u16string>& buttons) override {
    said.push_back(text);
    return choice < 0 ? static_cast<int>(buttons.size()) - 1 : choice;
  }
  std::u16string ChooseOpenFile() override { return openFile; }
  std::u16string ChooseSaveFile() override { return saveFile; }
  std::optional<std::u16string> AskText(const std::u16string& label,
                                        const std::u16string&) override {
    said.push_back(label);
    if (texts.empty()) return std::nullopt;
    std::u16string next = texts.front();
    texts.erase(texts.begin());
    return next;
  }

  std::vector<std::u16string> said;
  std::vector<std::u16string> texts;
  std::u16string openFile, saveFile;
  bool yes = true;
  int choice = -1;
};

bool IsFile(const std::u16string& path) {
  return fs::is_regular_file(fs::path(Utf16ToUtf8(path)));
}

class SchemeSessionTest : public ::testing::Test {
 protected:
  void SetUp() override { session.Open(); }
  NodeId Find(std::u16string_view text) {
    NodeId found = kNoNode;
    tree.VisitInOrder(tree.GetRootItem(), [&](NodeId h, int) {
      if (found == kNoNode && tree.GetItemText(h) == text) found = h;
    });
    return found;
  }
  std::u16string U(const fs::path& p) { return Utf8ToUtf16(p.string()); }

  test::ScopedConfigHome home;
  test::TempDir dir;
  SchemeEditor tree;
  Answers answers;
  SchemeSession session{tree, answers, IsFile};
};

// Edits of the built-in scheme are saved to a new file when the user says so, which becomes the
// chosen entry and the scheme runs use; 返回 keeps everything as it is.
TEST_F(SchemeSessionTest, editsAreSavedToANewFileThatRunsThenUse) {
  EXPECT_FALSE(session.HasUnsavedEdits());
  tree.SetNodeCheck(Find(u"*.obj"), 0);
  ASSERT_TRUE(session.HasUnsavedEdits());
  answers.choice = 2;
  EXPECT_FALSE(session.Accept(FormOptions(), 0));
  EXPECT_FALSE(ReadString(kCurrentTreeFile).has_value());

  int chosen = -1;
  session.onChoose = [&chosen](int index) { chosen = index; };
  answers.choice = 0;
  answers.saveFile = U(dir / "mine.xml");
  ASSERT_TRUE(session.Accept(FormOptions(), 0));
  ASSERT_GE(chosen, 0);
  EXPECT_EQ(session.Choices().at(static_cast<std::size_t>(chosen)).value, answers.saveFile);
  EXPECT_EQ(ReadString(kCurrentTreeFile), answers.saveFile);
  EXPECT_FALSE(session.HasUnsavedEdits());
  SchemeEditor saved;
  PrepareSchemeEditor(saved);
  ASSERT_TRUE(saved.LoadSchemeFile(answers.saveFile).ok());
  EXPECT_EQ(saved.FormatSchemeFile(saved.GetRootItem()), tree.FormatSchemeFile(tree.GetRootItem()));
}

// A folder name may not hold a path character; a file type may be anything.
TEST_F(SchemeSessionTest, labelEditsRefuseFolderNamesThatCannotBeFolders) {
  const NodeId obj = Find(u"*.obj");
  const NodeId folder = tree.GetParentItem(obj);
  const std::u16string name = tree.GetItemText(folder);
  for (const std::u16string bad : {u"a/b", u"a\\b", u"a:b", u"a*", u"a?", u"a\"", u"a<", u"a|"}) {
    EXPECT_FALSE(session.EndLabelEdit(folder, bad));
    EXPECT_EQ(tree.GetItemText(folder), name);
  }
  EXPECT_EQ(answers.said.size(), 8u);
  EXPECT_TRUE(session.EndLabelEdit(obj, u"*.o?"));
  EXPECT_EQ(tree.GetItemText(obj), u"*.o?");
}

// Making a folder rule whole asks for its guard until it is one; the guard becomes the note.
// A file type is never made whole.
TEST_F(SchemeSessionTest, aWholeFolderRuleAsksForAGuardUntilItIsOne) {
  const NodeId obj = Find(u"*.obj");
  const NodeId folder = tree.GetParentItem(obj);
  tree.SelectNode(obj);
  session.ToggleKind(SchemeSession::Kind::kWhole);
  EXPECT_FALSE(tree.GetNodeData(obj)->extras.whole);
  EXPECT_TRUE(answers.said.empty());

  tree.SelectNode(folder);
  answers.texts = {u"nonsense:x", u"  beside:Cargo.toml  "};
  session.ToggleKind(SchemeSession::Kind::kWhole);
  ASSERT_EQ(answers.said.size(), 3u) << "asked, told it was wrong, asked again";
  const RuleExtras& extras = tree.GetNodeData(folder)->extras;
  EXPECT_TRUE(extras.whole);
  EXPECT_EQ(extras.guard, u"beside:Cargo.toml");
  EXPECT_EQ(tree.GetNodeNote(folder), u"beside:Cargo.toml");
  session.ToggleKind(SchemeSession::Kind::kKeep);
  EXPECT_TRUE(tree.GetNodeData(folder)->extras.keep);
  EXPECT_FALSE(tree.GetNodeData(folder)->extras.whole) << "kept folders are never removed";
}

// Dropped scheme files replace the tree in turn, each with an entry of its own; a folder is no
// scheme.
TEST_F(SchemeSessionTest, droppedFilesAreLoadedAndListed) {
  tree.SetNodeCheck(Find(u"*.obj"), 0);
  answers.saveFile = U(dir / "a.xml");
  session.SaveList();
  ASSERT_TRUE(fs::exists(dir / "a.xml"));
  session.RestoreDefault();
  const std::size_t entries = session.Choices().size();
  session.LoadDroppedFiles({U(dir.path()), U(dir / "a.xml"), U(dir / "a.xml")});
  EXPECT_EQ(session.Choices().size(), entries + 2) << "each drop an entry, the folder none";
  EXPECT_EQ(session.ShownPath(), U(dir / "a.xml"));
  EXPECT_EQ(tree.GetNodeData(Find(u"*.obj"))->checked, 0);
}

// A scheme file that cannot be read is said; the tree shows the classic scheme as itself, so
// nothing saves an empty tree over the file, and the file gets no entry.
TEST_F(SchemeSessionTest, anUnreadableSchemeFileIsSaidAndNotLoaded) {
  std::ofstream(dir / "empty.xml").flush();
  int chosen = -1;
  session.onChoose = [&chosen](int index) { chosen = index; };
  const std::size_t entries = session.Choices().size();
  for (const std::string& bad : {dir / "empty.xml", dir / "missing.xml"}) {
    answers.said.clear();
    answers.openFile = U(bad);
    session.LoadList();
    ASSERT_EQ(answers.said.size(), 1u) << bad;
    EXPECT_NE(answers.said[0].find(U(bad)), std::u16string::npos);
    EXPECT_EQ(session.ShownPath(), u"");
    EXPECT_NE(Find(u"*.obj"), kNoNode) << "the classic scheme is shown";
    EXPECT_FALSE(session.HasUnsavedEdits());
    EXPECT_EQ(chosen, 0);
    EXPECT_EQ(session.Choices().size(), entries);
  }
  EXPECT_EQ(fs::file_size(dir / "empty.xml"), 0u);
}

}  // namespace
}  // namespace tamsor

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/cli/cli.h"
#include "platform/file_system.h"
#include "platform/text.h"
#include "report/run_text.h"
#include "settings/settings.h"
#include "tests/app/cli_support.h"
#include "tests/support/fs_support.h"
#include "tests/support/test_support.h"

namespace tamsor {
namespace {

namespace fs = std::filesystem;
using test::Cli;

// A trailing newline adds no element, but an empty line inside the text is kept as an empty
// string. "a\n\nb\n" gives three elements, so the line between the rows and the summary counts
// when tests index from the top.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// What the files took on the disk, as the rows and the summary say it.
template <class... Paths>
std::string Size(const Paths&... paths) {
  // The paths are summed before the text is made, so Size(a, b) is the wording of the total, as
  // the summary prints it, and not two rounded texts joined. The fold needs at least one path; an
  // empty call does not compile.
  return Utf16ToUtf8(SizeText((test::AllocatedBytes(paths) + ...)));
}

// Each test gets its own configuration home and temporary directory, both made before SetUp runs.
// Of the tree, a.obj, Debug/ and Debug/x.obj match the built-in scheme, which is where the totals
// of 3 entries, 1 folder and 2 files come from. b.cpp matches nothing and must outlive each
// built-in run.
class CliClean : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteDword(kScopeRules, 0);  // rules match anywhere: a stored choice
    test::MakeTree(dir.path(), {"P/a.obj", "P/b.cpp", "P/Debug/x.obj"});
    p = dir / "P";
  }
  test::ScopedConfigHome m_config;
  test::TempDir dir;
  std::string p;
};

// The locale chooses the words, the stored Language overrides it; the JSON is the same in
// every language.
TEST_F(CliClean, speaksTheChosenLanguageAndTheJsonNever) {
  struct Case {
    const char* lang;
    const char* languageVar;
    const char* stored;
    bool english;
  };
  // The columns are LANG, LANGUAGE and the stored Language; null leaves that one unset. The stored
  // value wins unless it is empty, which hands the choice back to the locale. LANGUAGE is a list
  // whose first entry counts, so de_DE with zh_TW:en gives Chinese, but under the C locale it is
  // ignored and the words stay English.
  const std::vector<Case> cases = {
      {"en_US.UTF-8", nullptr, nullptr, true}, {"zh_CN.UTF-8", nullptr, nullptr, false},
      {"C", "zh_CN", nullptr, true},           {"de_DE.UTF-8", "zh_TW:en", nullptr, false},
      {"zh_CN.UTF-8", nullptr, "en", true},    {"en_US.UTF-8", nullptr, "zh", false},
      {"zh_CN.UTF-8", nullptr, "", false},     {"", nullptr, nullptr, true},
  };
  std::string json;
  for (const Case& c : cases) {
    const std::string label = std::string(c.lang) + " " + (c.languageVar ? c.languageVar : "-") +
                              " " + (c.stored ? c.stored : "-");
    ::setenv("LANG", c.lang, 1);
    if (c.languageVar) ::setenv("LANGUAGE", c.languageVar, 1);
    if (c.stored) {
      ASSERT_EQ(Cli({"settings", "set", "Language", c.stored}).status, kExitOk);
    }
    // Both runs happen under the same environment, one for the words and one for the JSON. They
    // are dry runs, so the next case finds the same tree and its sizes can be compared.
    const test::CliResult r = Cli({"clean", "--dry-run", p});
    const test::CliResult j = Cli({"clean", "--dry-run", "--json", p});
    ::setenv("LANG", "zh_CN.UTF-8", 1);
    ::unsetenv("LANGUAGE");
    // The locale and the stored Language are put back before the output is checked. A failed
    // ASSERT leaves the test at once, and the environment belongs to the whole process, where
    // other tests here expect Chinese words.
    ASSERT_TRUE(WriteString(kLanguage, u"").ok());
    ASSERT_EQ(r.status, kExitOk) << label << r.err;
    const std::vector<std::string> lines = Lines(r.out);
    // Three rows, a separating line and the summary. The folder's row is the third, after the
    // files.
    ASSERT_EQ(lines.size(), 5u) << label;
    if (c.english) {
      EXPECT_EQ(lines[2], p + "/Debug/\tfolder\twould delete\t-") << label;
      EXPECT_EQ(lines[4], "Would free " + Size(p + "/a.obj", p + "/Debug/x.obj") +
                              " in 3 entries (folders: 1, files: 2).")
          << label;
    } else {
      EXPECT_EQ(lines[2], p + "/Debug/\t文件夹\t将删除\t-") << label;
      EXPECT_EQ(lines[4], "将释放 " + Size(p + "/a.obj", p + "/Debug/x.obj") +
                              "，共 3 项（文件夹：1 个、文件：2 个）；")
          << label;
    }
    // The first case supplies the reference, so its own comparison holds trivially; the later ones
    // compare byte for byte with it.
    if (json.empty()) json = j.out;
    EXPECT_EQ(j.out, json) << label;
  }
  // A language there are no words for is refused when it is set, not when a run later reads it.
  EXPECT_EQ(Cli({"settings", "set", "Language", "fr"}).status, kExitUsage);
  EXPECT_EQ(test::ListTree(dir.path()),
            (std::vector<std::string>{"P/", "P/Debug/", "P/Debug/x.obj", "P/a.obj", "P/b.cpp"}));
}

TEST_F(CliClean, printsTheLogRowsAndTheSummary) {
  // The sizes are taken before the run, because the files they describe are gone after it.
  const std::string x = Size(p + "/Debug/x.obj");
  const std::string a = Size(p + "/a.obj");
  const std::string both = Size(p + "/a.obj", p + "/Debug/x.obj");
  const test::CliResult r = Cli({"clean", "--permanent", p});
  ASSERT_EQ(r.status, kExitOk) << r.err;
  std::vector<std::string> lines = Lines(r.out);
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[2], p + "/Debug/\t文件夹\t成功\t-");
  EXPECT_EQ(lines[3], "");
  EXPECT_EQ(lines[4],
            "共删除文件和目录：3 个， 文件夹：1 个、文件：2 个；成功：3 个、失败：0 个；释放：" +
                both + "；");
  // The order of the two file rows is not part of the promise, so only they are sorted; the
  // folder's row was already checked at its fixed place. In byte order 'D' comes before 'a', which
  // puts Debug/x.obj first.
  std::sort(lines.begin(), lines.begin() + 2);
  EXPECT_EQ(lines[0], p + "/Debug/x.obj\t文件\t成功\t" + x);
  EXPECT_EQ(lines[1], p + "/a.obj\t文件\t成功\t" + a);
  EXPECT_EQ(test::ListTree(dir.path()), (std::vector<std::string>{"P/", "P/b.cpp"}));
  EXPECT_TRUE(r.err.empty()) << "no progress bar without a terminal";
}

TEST_F(CliClean, jsonRowsSayWhyADeletionFailed) {
  // The row's bytes are the space allocated on the disk, read back below through AllocatedBytes,
  // and not the five bytes of content written here.
  test::WriteFile(dir / "P/a.obj", "12345");
  test::MakeTree(dir.path(), {"P/locked.obj"});
  test::FaultyFileSystem faulty;
  // Only the unlink of this name fails. EPERM is what turns into the text "Operation not
  // permitted" in the row expected below.
  faulty.FailUnlink("locked.obj", EPERM);
  const long long a = test::AllocatedBytes(dir / "P/a.obj");
  const long long x = test::AllocatedBytes(dir / "P/Debug/x.obj");
  const test::CliResult r = Cli({"clean", "--json", "--permanent", p}, faulty);
  // One failed entry is enough for the failing exit status, even though the other three were
  // deleted.
  EXPECT_EQ(r.status, kExitFailed);
  const std::vector<std::string> lines = Lines(r.out);
  // JSON output has no separating line: four entry rows and the summary.
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      "{\"path\":\"" + p + "/a.obj\",\"kind\":\"file\",\"ok\":true,\"bytes\":" +
                          std::to_string(a) + "}"),
            lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      "{\"path\":\"" + p +
                          "/locked.obj\",\"kind\":\"file\",\"ok\":false,"
                          "\"bytes\":0,\"error\":\"Operation not permitted\",\"code\":\"system\"}"),
            lines.end());
  // The failed file counts in total and files but adds no bytes: 1 folder and 3 files make 4, of
  // which 3 succeeded and 1 failed, and the bytes are those of a.obj and Debug/x.obj alone.
  EXPECT_EQ(lines.back(),
            "{\"summary\":{\"total\":4,\"folders\":1,\"files\":3,\"succeeded\":3,\"failed\":1,"
            "\"skipped\":0,\"bytes\":" +
                std::to_string(a + x) +  // the space a.obj and Debug/x.obj held
                ",\"dry_run\":false,\"mode\":\"permanent\"}}");
}

TEST_F(CliClean, dryRunDeletesNothing) {
  test::WriteFile(dir / "P/Debug/x.obj", "123");
  const long long bytes =
      test::AllocatedBytes(dir / "P/Debug/x.obj") + test::AllocatedBytes(dir / "P/a.obj");
  const auto before = test::ListTree(dir.path());
  const test::CliResult r = Cli({"clean", "--dry-run", "--json", p});
  EXPECT_EQ(r.status, kExitOk);
  EXPECT_EQ(test::ListTree(dir.path()), before);
  const std::vector<std::string> lines = Lines(r.out);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[2],
            "{\"path\":\"" + p +
                "/Debug/\",\"kind\":\"folder\",\"ok\":null,\"bytes\":0,\"dry_run\":true}");
  EXPECT_EQ(lines[3],
            "{\"summary\":{\"total\":3,\"folders\":1,\"files\":2,\"would_delete\":3,\"failed\":0,"
            "\"skipped\":0,\"bytes\":" +
                std::to_string(bytes) + ",\"dry_run\":true,\"mode\":\"trash\"}}");
  EXPECT_EQ(Lines(Cli({"clean", "--dry-run", p}).out)[2], p + "/Debug/\t文件夹\t将删除\t-");
}

// A folder inside another listed one is cleaned once, and the command line says so once.
TEST_F(CliClean, nestedDirectoriesAreCleanedOnceAndSaid) {
  const test::CliResult alone = Cli({"clean", "--dry-run", p});
  // The inner folder is named first on purpose: the overlap has to be found whatever the order.
  // Equal output to the run on P alone shows that Debug/x.obj is neither listed nor counted twice,
  // and the note about it goes to stderr, out of the way of scripts that read stdout.
  const test::CliResult both = Cli({"clean", "--dry-run", p + "/Debug", p});
  EXPECT_EQ(both.status, kExitOk);
  EXPECT_EQ(both.out, alone.out);
  EXPECT_EQ(both.err, "tamsor-cli: " + p + "/Debug 在同样列出的 " + p +
                          " 之内：只清理一次，作为后者的一部分\n");
}

TEST_F(CliClean, storedSettingsAndOverrides) {
  // The stored scheme names only *.cpp; --builtin overrides it for one run.
  test::WriteFile(dir / "cpp.xml",
                  test::Utf16LeBytes("<root name=\"P\" image=\"0\"><item name=\"*.cpp\" "
                                     "checked=\"1\" image=\"2\"/></root>",
                                     true));
  std::u16string scheme = Utf8ToUtf16(dir / "cpp.xml");
  WriteString(kCurrentTreeFile, scheme);
  // Stored zero means permanent deletion, so the next command needs no flag to delete b.cpp for
  // good.
  WriteDword(kDeleteToRecycle, 0);
  EXPECT_EQ(Cli({"clean", p}).status, kExitOk);
  EXPECT_FALSE(fs::exists(dir / "P/b.cpp"));
  EXPECT_TRUE(fs::exists(dir / "P/a.obj"));

  // Both stored choices are overridden at once: the built-in scheme now takes a.obj and Debug/,
  // and they go to the trash. The stored scheme still names only *.cpp.
  EXPECT_EQ(Cli({"clean", "--builtin", "--trash", p}).status, kExitOk);
  const std::string trash = std::string(std::getenv("XDG_DATA_HOME")) + "/Trash/files/";
  EXPECT_TRUE(fs::exists(trash + "a.obj"));
  // b.cpp went in the first run, a.obj and Debug/ in the second. The scheme file lies beside P and
  // not in it, so neither run looks at it.
  EXPECT_EQ(test::ListTree(dir.path()), (std::vector<std::string>{"P/", "cpp.xml"}));
}

TEST_F(CliClean, withoutDirectoriesTheSavedListIsCleaned) {
  std::vector<std::u16string> list = {Utf8ToUtf16(p)};
  // The paths are stored as UTF-16, hence the conversion. With no DIR on the command line this
  // list is the only source of directories.
  WriteList(kLastPathList, list);
  EXPECT_EQ(Cli({"clean", "--permanent"}).status, kExitOk);
  EXPECT_EQ(test::ListTree(dir.path()), (std::vector<std::string>{"P/", "P/b.cpp"}));
}

// Whatever order the arguments come in, a DIR is never taken for an option's value, and once
// a DIR is named the saved list is not cleaned.
TEST_F(CliClean, aDirectoryArgumentIsNeverAGlobAndTheSavedListStaysOut) {
  // x.obj is in both folders, so a row from A would show that the saved list was cleaned as well.
  // In C the exclusion hits x.obj, and y.obj is left to prove that C itself was taken as a
  // directory.
  test::MakeTree(dir.path(), {"A/x.obj", "C/x.obj", "C/y.obj"});
  std::vector<std::u16string> list = {Utf8ToUtf16(dir / "A")};
  WriteList(kLastPathList, list);
  const std::string c = dir / "C";
  // --exclude takes exactly one value each time it is given. In "--exclude x.obj C" a greedy
  // option would swallow C as a second glob, leave no DIR and fall back to the saved list.
  const std::vector<std::vector<std::string>> orders = {
      {"--exclude", "x.obj", c},    {"--exclude=x.obj", c},
      {c, "--exclude", "x.obj"},    {"--exclude", "x.obj", "--exclude", "*.pdb", c},
      {"--exclude=x.obj", "--", c},
  };
  for (const std::vector<std::string>& order : orders) {
    SCOPED_TRACE(::testing::PrintToString(order));
    std::vector<std::string> args = {"clean", "--builtin", "--dry-run"};
    args.insert(args.end(), order.begin(), order.end());
    const test::CliResult r = Cli(args);
    EXPECT_EQ(r.status, kExitOk) << r.err;
    EXPECT_NE(r.out.find(c + "/y.obj\t文件\t将删除\t"), std::string::npos) << r.out;
    // An excluded file still gets a row, marked as skipped, with "-" in place of a size; the
    // summary counts it apart from the deletions.
    EXPECT_NE(r.out.find(c + "/x.obj\t文件\t跳过\t-\t"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("）；跳过：1 个；\n"), std::string::npos) << "the summary counts it";
    EXPECT_EQ(r.out.find(dir / "A"), std::string::npos) << r.out;
  }
  // An exclusion that can never match is refused before anything is looked at.
  for (const std::string& never : {std::string("/elsewhere/x.obj"), std::string("../x.obj")}) {
    const test::CliResult r = Cli({"clean", "--builtin", "--permanent", "--exclude", never, c});
    EXPECT_EQ(r.status, kExitUsage) << never;
    EXPECT_NE(r.err.find("排除项"), std::string::npos) << r.err;
  }
  // The refused runs asked for permanent deletion, so y.obj being there shows that they stopped
  // before deleting.
  EXPECT_TRUE(fs::exists(c + "/y.obj"));
}

// On a fresh configuration rules apply inside the folder they are under: Release's unticked
// *.exe and a 3D model outside Debug stay.
TEST(CliCleanFresh, theDefaultRunDeletesWhatTheTreeShows) {
  // No fixture here: CliClean stores a scope setting in SetUp, and this test is about the defaults
  // that hold when nothing is stored.
  test::ScopedConfigHome config;
  test::TempDir dir;
  test::MakeTree(dir.path(), {"Debug/a.obj", "Debug/App.exe", "Release/App.exe", "Release/b.obj",
                              "assets/cube.obj", "App.ncb"});
  const test::CliResult r = Cli({"clean", "--permanent", dir.path()});
  ASSERT_EQ(r.status, kExitOk) << r.err;
  // Debug/ goes as a whole, with the App.exe in it, while Release/ only loses b.obj and so stays
  // as a folder. App.ncb at the top goes too.
  EXPECT_EQ(test::ListTree(dir.path()), (std::vector<std::string>{"Release/", "Release/App.exe",
                                                                  "assets/", "assets/cube.obj"}));
}

TEST_F(CliClean, badInputDeletesNothing) {
  test::WriteFile(dir / "empty.xml", "");
  test::WriteFile(dir / "random.xml", std::string("\x13\x37<root>\xff\xfe", 10));
  test::WriteFile(dir / "half.xml", "<root name=\"P\"><item name=\"*.obj\" checked=\"1\">");
  // Taken after the broken scheme files are written, so they belong to the tree that must stay as
  // it is.
  const auto before = test::ListTree(dir.path());
  // Four kinds of bad input: a scheme that cannot be read as one (missing, empty, garbage, cut off
  // before its closing tags, a program, a directory), two flags that contradict each other, an
  // unknown option, and no directory at all.
  const std::vector<std::vector<std::string>> cases = {
      {"clean", "--scheme", dir / "missing.xml", p},
      {"clean", "--scheme", dir / "empty.xml", p},
      {"clean", "--scheme", dir / "random.xml", p},
      {"clean", "--scheme", dir / "half.xml", p},
      {"clean", "--scheme", "/bin/ls", p},
      {"clean", "--scheme", dir.path(), p},
      {"clean", "--scheme", dir / "x.xml", "--builtin", p},
      {"clean", "--permanent", "--trash", p},
      {"clean", "--bogus", p},
      {"clean"},  // no list saved
  };
  for (const auto& args : cases) {
    const test::CliResult r = Cli(args);
    EXPECT_EQ(r.status, kExitUsage) << args[1] << ": " << r.err;
    EXPECT_FALSE(r.err.empty());
  }
  EXPECT_EQ(test::ListTree(dir.path()), before);

  // The scheme chosen in the settings, gone since: the run stops and says which one.
  std::u16string stored = Utf8ToUtf16(dir / "gone.xml");
  WriteString(kCurrentTreeFile, stored);
  const test::CliResult r = Cli({"clean", "--permanent", p});
  EXPECT_EQ(r.status, kExitUsage);
  EXPECT_NE(r.err.find(dir / "gone.xml"), std::string::npos) << r.err;
  EXPECT_EQ(test::ListTree(dir.path()), before);
}

// Names print from their bytes: escapes and C1 controls cannot reach the terminal, and two
// different names never print alike.
TEST_F(CliClean, namesPrintSafelyAndUnambiguously) {
  // Each pair is the name on the disk and the name as printed. Bytes that are not valid UTF-8 and
  // control characters become \xNN, one escape per byte, and a real backslash is doubled, or a
  // file literally named bad\xFF.obj would print like the first one. The csi literal is split in
  // two because C++ would read the 2 as another hex digit of \x9B.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"bad\xFF.obj", "bad\\xFF.obj"},
      {"bad\xEF\xBF\xBD.obj", "bad\xEF\xBF\xBD.obj"},  // a real U+FFFD stays itself
      {"esc\x1B[31m.obj", "esc\\x1B[31m.obj"},
      {"csi\xC2\x9B"
       "2J.obj",
       "csi\\xC2\\x9B2J.obj"},
      {"back\\slash.obj", "back\\\\slash.obj"},
      {"\xE4\xB8\xAD.obj", "\xE4\xB8\xAD.obj"},
  };
  for (const auto& [name, shown] : cases) test::MakeTree(dir.path(), {"N/" + name});
  const test::CliResult r = Cli({"clean", "--dry-run", "--builtin", dir / "N"});
  ASSERT_EQ(r.status, kExitOk) << r.err;
  for (const auto& [name, shown] : cases) {
    EXPECT_NE(r.out.find(dir / "N/" + shown + "\t文件\t将删除\t"), std::string::npos)
        << shown << "\n"
        << r.out;
  }
  EXPECT_EQ(r.out.find('\x1B'), std::string::npos);
  // JSON strings carry the same escapes, so two names never read alike there either.
  test::MakeTree(dir.path(), {"J/\xFF\xFE.obj", "J/\xFE\xFF.obj", "J/x\\xFF.obj"});
  const test::CliResult j = Cli({"clean", "--dry-run", "--json", "--builtin", dir / "J"});
  ASSERT_EQ(j.status, kExitOk) << j.err;
  // JSON escapes the printed form once more. The byte FF prints as \xFF and stands in JSON with
  // two backslashes; the name that really holds a backslash prints with two and stands in JSON
  // with four. The C++ literals double each of these again.
  for (const char* shown : {"\\\\xFF\\\\xFE.obj\"", "\\\\xFE\\\\xFF.obj\"", "x\\\\\\\\xFF.obj\""}) {
    EXPECT_NE(j.out.find(std::string("/J/") + shown), std::string::npos) << shown << "\n" << j.out;
  }
}

// Deleting for good from a terminal is asked once, with the preview's figures, default No; -y
// answers yes; without a terminal scripts go on as before.
TEST_F(CliClean, deletingForGoodAsksFirstOnATerminal) {
  // typed is what stands in the input, and terminal says whether the command takes that input for
  // a terminal. asked and deleted are separate because a run can delete without asking, and a dry
  // run does neither.
  struct Case {
    std::vector<std::string> flags;
    const char* typed;
    bool terminal;
    bool asked;
    bool deleted;
  };
  const Case cases[] = {
      {{"--permanent"}, "n\n", true, true, false},     {{"--permanent"}, "\n", true, true, false},
      {{"--permanent"}, "", true, true, false},  // the input ended
      {{"--permanent"}, "y\n", true, true, true},      {{"--permanent"}, "yes\n", true, true, true},
      {{"--permanent", "-y"}, "", true, false, true},  {{"--permanent"}, "", false, false, true},
      {{"--permanent", "-n"}, "", true, false, false}, {{"--trash"}, "", true, false, true},
  };
  for (const Case& c : cases) {
    const std::string label = ::testing::PrintToString(c.flags) + " " + c.typed;
    // Rebuilt for each case, since an earlier one may have deleted these files and the question
    // must name 2 files and 1 folder each time.
    test::MakeTree(dir.path(), {"P/a.obj", "P/Debug/x.obj"});
    std::vector<std::string> args = {"clean"};
    args.insert(args.end(), c.flags.begin(), c.flags.end());
    args.push_back(p);
    const test::CliResult r = test::CliAnswering(args, c.typed, c.terminal);
    // Answering no is not an error: the run ends with exit 0, as the one that deletes does.
    EXPECT_EQ(r.status, kExitOk) << label << r.err;
    const std::size_t question = r.err.find("要永久删除 2 个文件、1 个文件夹，共 ");
    EXPECT_EQ(question != std::string::npos, c.asked) << label << r.err;
    if (c.asked) {
      EXPECT_NE(r.err.find("删除后无法恢复。 [y/N] "), std::string::npos) << r.err;
    }
    EXPECT_EQ(!fs::exists(dir / "P/a.obj"), c.deleted) << label;
    // Stdout stays empty only when the question was answered with no. The -n case deletes nothing
    // either, but it still prints its rows.
    EXPECT_EQ(r.out.empty(), c.asked && !c.deleted) << label << r.out;
    if (c.asked && !c.deleted) {
      EXPECT_NE(r.err.find("没有删除任何文件"), std::string::npos);
    }
  }
  EXPECT_TRUE(fs::exists(dir / "P/b.cpp"));
}

// The words of a run: every row and the summary say what was freed (exactly with --bytes),
// several directories each get a subtotal, -q leaves the summary alone, -n deletes nothing.
TEST_F(CliClean, sizesSubtotalsAndQuietOutput) {
  test::MakeTree(dir.path(), {"Q/c.obj"});
  const std::string q = dir / "Q";
  const long long a = test::AllocatedBytes(p + "/a.obj");
  const long long x = test::AllocatedBytes(p + "/Debug/x.obj");
  const long long c = test::AllocatedBytes(q + "/c.obj");

  const test::CliResult exact = Cli({"clean", "-n", "--bytes", p, q});
  ASSERT_EQ(exact.status, kExitOk) << exact.err;
  const std::vector<std::string> lines = Lines(exact.out);
  ASSERT_EQ(lines.size(), 8u) << exact.out;
  EXPECT_NE(std::find(lines.begin(), lines.end(), p + "/a.obj\t文件\t将删除\t" + std::to_string(a)),
            lines.end());
  EXPECT_EQ(lines[5], p + "\t2 个文件，1 个文件夹\t" + std::to_string(a + x));
  EXPECT_EQ(lines[6], q + "\t1 个文件，0 个文件夹\t" + std::to_string(c));
  EXPECT_EQ(lines[7],
            "将释放 " + std::to_string(a + x + c) + " 字节，共 4 项（文件夹：1 个、文件：3 个）；");

  const test::CliResult quiet = Cli({"clean", "-q", "--dry-run", p});
  EXPECT_EQ(Lines(quiet.out),
            (std::vector<std::string>{Lines(Cli({"clean", "-n", p}).out).back()}));
  const test::CliResult quietJson = Cli({"clean", "--quiet", "--json", "-n", p});
  EXPECT_EQ(Lines(quietJson.out).size(), 1u);
  EXPECT_EQ(quietJson.out.rfind("{\"summary\":", 0), 0u);
  EXPECT_TRUE(fs::exists(p + "/a.obj"));
}

// Input the command cannot use: exit 2 and a sentence of ours that names it; nothing deleted.
// A path excluded as seen from the current folder is taken from there when it names nothing
// from the listed one; one outside every listed folder is refused.
TEST(CliCleanFresh, relativeExclusionsAreTakenFromTheCurrentFolder) {
  test::ScopedConfigHome config;
  test::TempDir dir;
  test::MakeTree(dir.path(), {"src/web/app5/Debug/a.obj", "src/web/app6/Debug/b.obj", "else/zz/"});
  char here[4096];
  ASSERT_NE(::getcwd(here, sizeof here), nullptr);
  ASSERT_EQ(::chdir((dir / "src").c_str()), 0);
  for (const char* exclude : {"./web/app5", "web/app5/**"}) {
    const test::CliResult r =
        Cli({"clean", "--dry-run", "--builtin", "--exclude", exclude, dir / "src/web"});
    EXPECT_EQ(r.status, kExitOk) << exclude << r.err;
    EXPECT_EQ(r.out.find("app5/Debug/a.obj"), std::string::npos) << exclude << r.out;
    EXPECT_NE(r.out.find("app6/Debug/b.obj"), std::string::npos) << exclude << r.out;
  }
  ASSERT_EQ(::chdir((dir / "else").c_str()), 0);
  const test::CliResult outside =
      Cli({"clean", "--dry-run", "--builtin", "--exclude", "./zz", dir / "src/web"});
  EXPECT_EQ(outside.status, kExitUsage);
  // A bare name is a name at any depth, wherever the command runs.
  EXPECT_EQ(Cli({"clean", "--dry-run", "--builtin", "--exclude", "zz", dir / "src/web"}).status,
            kExitOk);
  ASSERT_EQ(::chdir(here), 0);
}

TEST_F(CliClean, wrongInputIsSaidInWords) {
  const std::string file = p + "/b.cpp";
  struct Case {
    std::vector<std::string> args;
    const char* said;
  };
  const Case cases[] = {
      {{"clean", "--older-than", "-3", p}, "--older-than：应为天数，0 或更大的整数，而不是“-3”"},
      {{"clean", "--older-than", "1e400", p}, "而不是“1e400”"},
      {{"clean", "-j", "x", p}, "--jobs：应为 0"},
      {{"clean", "--jobs", "65", p}, "而不是“65”"},
      {{"clean", "--jobs"}, "--jobs 需要一个值：N"},
      {{"clean", "--permanent", file}, "b.cpp: "},
      {{"clean", "--permanent", dir / "none", p}, "none: "},
      {{"clean", "--permanent", "", p}, "tamsor-cli: \"\": "},
      {{"clean", "--frobnicate", p}, "这个命令没有这样的选项或参数：--frobnicate"},
      {{"frobnicate"}, "没有“frobnicate”这个命令（可用的命令：clean、"},
      {{"--json"}, "请指明命令"},
      {{"undo", "x"}, "RUN：应为 tamsor-cli history 列出的清理编号，而不是“x”"},
      {{"undo", "0"}, "而不是“0”"},
      {{"help", "frobnicate"}, "没有“frobnicate”这个命令"},
  };
  const auto before = test::ListTree(dir.path());
  for (const Case& c : cases) {
    const test::CliResult r = Cli(c.args);
    EXPECT_EQ(r.status, kExitUsage) << ::testing::PrintToString(c.args);
    EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("179769313"), std::string::npos) << "no 309-digit bound";
  }
  EXPECT_EQ(test::ListTree(dir.path()), before);
}

// help, -V and --help answer with exit 0; the help shows examples, the defaults in force and
// placeholders in words.
TEST(Cli, helpAndVersion) {
  test::ScopedConfigHome config;
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"help"}, {"--help"}, {"-h"}}) {
    const test::CliResult r = Cli(args);
    EXPECT_EQ(r.status, kExitOk);
    EXPECT_NE(r.out.find("clean"), std::string::npos);
    EXPECT_NE(r.out.find("-V,--version"), std::string::npos);
  }
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"help", "clean"}, {"clean", "--help"}}) {
    const test::CliResult r = Cli(args);
    EXPECT_EQ(r.status, kExitOk);
    for (const char* part :
         {"--older-than DAYS", "-j,--jobs N", "--scheme FILE", "--preset NAME", "-n,--dry-run",
          "-q,--quiet", "-y,--yes", "Examples:", "the classic built-in scheme", "into the trash"}) {
      EXPECT_NE(r.out.find(part), std::string::npos) << part;
    }
    for (const char* part : {"TEXT", "INT", "[0 - 64]"}) {
      EXPECT_EQ(r.out.find(part), std::string::npos) << part;
    }
  }
  EXPECT_EQ(Cli({"-V"}).out, "tamsor-cli 1.1\n");
  WriteDword(kDeleteToRecycle, 0);
  EXPECT_NE(Cli({"help", "clean"}).out.find("deletes permanently"), std::string::npos);
}

// A run that matched nothing in another toolchain's tree names the scheme for it, once, on
// stderr; a run that matched says nothing of the kind.
TEST(CliCleanFresh, nothingMatchedNamesTheSchemeForTheTree) {
  test::ScopedConfigHome config;
  test::TempDir dir;
  test::MakeTree(dir.path(), {"app/Cargo.toml", "app/target/debug/app", "web/package.json",
                              "plain/readme.txt"});
  struct Case {
    std::vector<std::string> args;
    const char* said;  // null: nothing said
  };
  // The hint leaves out markers that the chosen preset already covers: with --preset node on the
  // whole tree only Cargo.toml is named. When both markers are open the advice is --preset all.
  // app with the rust preset matches target, and plain has no marker, so both stay silent.
  const Case cases[] = {
      {{"clean", "-n", dir / "app"}, "（Cargo.toml）：请试试 --preset rust"},
      {{"clean", "-n", dir.path()}, "（Cargo.toml, package.json）：请试试 --preset all"},
      {{"clean", "-n", "--preset", "node", dir.path()}, "（Cargo.toml）：请试试 --preset rust"},
      {{"clean", "-n", "--preset", "rust", dir / "app"}, nullptr},
      {{"clean", "-n", dir / "plain"}, nullptr},
  };
  for (const Case& c : cases) {
    const test::CliResult r = Cli(c.args);
    EXPECT_EQ(r.status, kExitOk) << r.err;
    if (c.said) {
      EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
      // Exactly one newline means the hint is one line and is not repeated for each marker.
      EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    } else {
      EXPECT_EQ(r.err, "") << ::testing::PrintToString(c.args);
    }
  }
}

// --explain deletes nothing and says, for one entry, what decides it: the rule (with the guard
// of a whole folder), the folder it goes with, or why it stays.
TEST(CliCleanFresh, explainSaysWhatDecidesOneEntry) {
  test::ScopedConfigHome config;
  test::TempDir dir;
  test::MakeTree(dir.path(), {"p/Cargo.toml", "p/target/debug/app", "p/src/main.rs",
                              "p/Debug/a.obj", "p/Debug/.tamsorkeep", "p/x.o"});
  const std::vector<std::string> before = test::ListTree(dir.path());
  struct Case {
    std::string entry;
    int status;
    std::string said;
  };
  const Case cases[] = {
      {dir / "p/target", kExitOk, "p/target：将整个删除，依据规则 target, beside:Cargo.toml"},
      {dir / "p/target/debug/app", kExitOk, "将随 " + dir / "p/target" + " 一起删除"},
      {dir / "p/src/main.rs", kExitOk, "main.rs：保留：方案中没有规则指向它"},
      {dir / "p/Debug/a.obj", kExitOk, "a.obj：保留，随它上方的文件夹 "},
      {dir / "p/Debug/", kExitOk, "Debug：保留：含有 .tamsorkeep"},
      {dir / "elsewhere", kExitUsage, "不在所列的目录中"},
  };
  for (const Case& c : cases) {
    const test::CliResult r =
        Cli({"clean", "--preset", "all", "--permanent", "--explain", c.entry, dir / "p"});
    EXPECT_EQ(r.status, c.status) << c.entry << r.err;
    EXPECT_NE((r.out + r.err).find(c.said), std::string::npos) << r.out << r.err;
  }
  const test::CliResult o =
      Cli({"clean", "--explain", dir / "p/x.o", "--preset", "cmake", dir / "p"});
  EXPECT_NE(o.out.find("x.o：保留：方案中没有规则指向它"), std::string::npos) << o.out;
  const test::CliResult missing =
      Cli({"clean", "--explain", dir / "p/gone.o", "--preset", "cmake", dir / "p"});
  EXPECT_EQ(missing.status, kExitUsage);
  EXPECT_NE(missing.err.find("gone.o 处没有可说明的条目"), std::string::npos) << missing.err;
  EXPECT_EQ(test::ListTree(dir.path()), before);
}

// Commands that only read make no store and no history; commands that write leave the stores
// and nothing beside them (no journal, log or shared-memory file).
TEST(CliFresh, readingWritesNothing) {
  test::ScopedConfigHome config;
  test::TempDir data;
  // Kept so that the variable can be put back at the end. In between, the data directory is a
  // temporary one of this test's own, and whatever a command stores there can be listed.
  const std::string oldData = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
  ::setenv("XDG_DATA_HOME", data.path().c_str(), 1);
  test::TempDir dir;
  test::MakeTree(dir.path(), {"P/Debug/a.obj"});
  // Lists the regular files under both roots, relative to their root and sorted, because the order
  // of a directory iterator is not specified. Files in the trash are left out, since the --trash
  // run below puts some there rightfully.
  const auto files = [&] {
    std::vector<std::string> all;
    for (const std::string& root : {config.path(), data.path()}) {
      // Iterating over a directory that does not exist would throw, and a root may not be there
      // while nothing has been written.
      if (!fs::exists(root)) continue;
      for (const auto& e : fs::recursive_directory_iterator(root)) {
        if (e.is_regular_file() && e.path().string().find("/Trash/") == std::string::npos)
          all.push_back(fs::relative(e.path(), root).string());
      }
    }
    std::sort(all.begin(), all.end());
    return all;
  };
  const std::vector<std::vector<std::string>> reading = {
      {"settings", "show"},
      {"settings", "get", "MiniTray"},
      {"settings", "get-list", "LastPathList"},
      {"history"},
      {"undo"},
      {"clean", "-n", dir / "P"},
      {"scheme", "list"},
      {"help", "clean"},
      {"clean", "--json", "-n", dir / "P"},
  };
  for (const std::vector<std::string>& args : reading) {
    // The exit status is not looked at; what matters is what is on the disk afterwards. Nothing is
    // cleared between commands, so the first one that writes a file fails here, with its
    // arguments, and so do those after it.
    Cli(args);
    EXPECT_EQ(files(), std::vector<std::string>()) << ::testing::PrintToString(args);
  }
  EXPECT_EQ(Cli({"settings", "set", "MiniTray", "1"}).status, kExitOk);
  EXPECT_EQ(Cli({"clean", "--trash", dir / "P"}).status, kExitOk);
  EXPECT_EQ(Cli({"history"}).status, kExitOk);
  EXPECT_EQ(files(),
            (std::vector<std::string>{"tamsor/history.sqlite3", "tamsor/registry.sqlite3"}));
  ::setenv("XDG_DATA_HOME", oldData.c_str(), 1);
}

TEST(Cli, versionIsPrinted) {
  const test::CliResult r = Cli({"--version"});
  EXPECT_EQ(r.status, kExitOk);
  EXPECT_EQ(r.out, "tamsor-cli 1.1\n");
}

TEST_F(CliClean, failuresAreNeverSilent) {
  // A relative path in the saved list means nothing certain: refused, exit 1.
  std::vector<std::u16string> list = {u"relative/P", Utf8ToUtf16(p)};
  WriteList(kLastPathList, list);
  test::CliResult r = Cli({"clean", "--permanent", "--builtin"});
  EXPECT_EQ(r.status, kExitFailed);
  EXPECT_NE(r.err.find("relative/P"), std::string::npos) << r.err;
  // The good directory in the list was still cleaned: a bad saved path makes the run fail but does
  // not stop the rest. A bad DIR on the command line, below, stops everything.
  EXPECT_EQ(test::ListTree(dir.path()), (std::vector<std::string>{"P/", "P/b.cpp"}));

  // A listed directory that is not there is bad input: said, and nothing goes, not even in
  // the directories that are there.
  test::MakeTree(dir.path(), {"P/c.obj"});
  r = Cli({"clean", "--permanent", "--builtin", p, dir / "gone"});
  EXPECT_EQ(r.status, kExitUsage);
  EXPECT_NE(r.err.find("tamsor-cli: " + dir / "gone: "), std::string::npos) << r.err;
  EXPECT_TRUE(fs::exists(dir / "P/c.obj"));

  // Output that cannot be written is a failure too.
  const std::string cmd = std::string(TAMSOR_CLI_PATH) + " clean --dry-run --builtin '" + p +
                          "' > /dev/full 2>/dev/null";
  // The real program runs here, through a shell that redirects it, because /dev/full refuses each
  // write as if the disk were full. The exit code can only be read from the status after WIFEXITED
  // confirms a normal end.
  const int status = std::system(cmd.c_str());
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == kExitFailed) << status;
}

}  // namespace
}  // namespace tamsor

namespace tamsor {
namespace {

// What a terminal shows of `bytes` once written: a carriage return goes back to the start of
// the line, ESC [ K erases to its end, and the text overwrites what was there.
std::vector<std::string> Screen(const std::string& bytes) {
  std::vector<std::string> lines(1);
  std::size_t col = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    std::string& line = lines.back();
    if (bytes.compare(i, 3, "\x1b[K") == 0) {
      line.resize(std::min(line.size(), col));
      i += 2;
    } else if (bytes[i] == '\r') {
      col = 0;
    } else if (bytes[i] == '\n') {
      lines.emplace_back();
      col = 0;
    } else {
      if (col < line.size()) {
        line[col] = bytes[i];
      } else {
        line += bytes[i];
      }
      ++col;
    }
  }
  if (lines.back().empty()) lines.pop_back();
  return lines;
}

// The progress line goes to stderr only when it is a terminal, and is gone from the screen
// before each row and the summary: the real program in a pty, stdout and stderr on it both.
TEST(CliCleanProgress, shownOnATerminalOnlyAndNeverUnderARow) {
  test::ScopedConfigHome config;
  test::TempDir dir;
  std::vector<std::string> tree;
  for (int i = 0; i < 400; ++i) tree.push_back("P/Debug/f" + std::to_string(i) + ".obj");
  test::MakeTree(dir.path(), tree);
  const std::string cli = TAMSOR_CLI_PATH;
  auto run = [](const std::string& command) {
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    char buf[512];
    while (pipe && std::fgets(buf, sizeof buf, pipe)) out += buf;
    if (pipe) ::pclose(pipe);
    return out;
  };
  for (const char* quiet : {"", " -q"}) {
    SCOPED_TRACE(quiet);
    const std::string cmd = cli + " clean --dry-run --builtin" + quiet + " '" + (dir / "P") + "'";
    const std::string onTerminal = run("script -qec \"" + cmd + "\" /dev/null");
    EXPECT_NE(onTerminal.find("\x1b[K"), std::string::npos) << "drawn at least once";
    std::vector<std::string> screen = Screen(onTerminal);
    for (std::string& line : screen) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      EXPECT_EQ(line.find("entries/s"), std::string::npos) << line;
      EXPECT_EQ(line.find("counting:"), std::string::npos) << line;
    }
    const std::string piped = run(cmd + " 2>/dev/null");
    std::vector<std::string> expected = Screen(piped);
    EXPECT_EQ(screen, expected);
    EXPECT_EQ(run(cmd + " 2>&1").find("\x1b[K"), std::string::npos);
  }
}

}  // namespace
}  // namespace tamsor

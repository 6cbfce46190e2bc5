// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/cli/cli.h"
#include "scheme/default_scheme.h"
#include "tests/app/cli_support.h"
#include "tests/support/test_support.h"

namespace tamsor {
namespace {

using test::Cli;
using test::CliResult;

// Runs the scheme subcommands (show, stats, export, list) through Cli and compares exit status,
// out and err with exact text. The built-in tree is the common reference: show prints it, stats
// counts it, and export must write it so that reading the file back shows the same tree. Files go
// into a TempDir local to the test. The last test starts the real program in a child shell
// instead, because a stack limit has to be set before the program begins.
TEST(CliScheme, showPrintsTheBuiltInTreeWithCheckStates) {
  const CliResult r = Cli({"scheme", "show"});
  ASSERT_EQ(r.status, kExitOk) << r.err;
  // Cuts the output just before the first checked *.exe line, leaving the first three lines to
  // compare. If that line were absent, find would give npos, substr would return the whole text
  // and the comparison would fail.
  EXPECT_EQ(r.out.substr(0, r.out.find("    [x] *.exe")),
            "[-] Project\n  [x] Debug\n    [x] *.dep\n");
  // The leading newline and exact indent pin the level. Release is [-] because its children
  // differ: *.dep is checked, *.exe is not.
  EXPECT_NE(r.out.find("\n  [-] Release\n    [x] *.dep\n    [ ] *.exe\n"), std::string::npos);
  EXPECT_NE(r.out.find("\n  [ ] res\n"), std::string::npos);
  // One line per item, root included, which agrees with the "items 51" that stats reports.
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 51);
}

TEST(CliScheme, showReadsAFileAsTheLoadersDo) {
  test::TempDir dir;
  // A UTF-8 byte order mark comes first and must not reach the parser as text. The separator item
  // prints as --- and loses its name "a". The root has no checked attribute, yet shows [x], as its
  // one ordinary child is checked.
  test::WriteFile(dir / "s.xml",
                  "\xEF\xBB\xBF<root name=\"Top\" image=\"0\"><item name=\"a\" "
                  "separator=\"1\"/><item name=\"*.x\" checked=\"1\" "
                  "image=\"2\"/></root>");
  const CliResult r = Cli({"scheme", "show", dir / "s.xml"});
  ASSERT_EQ(r.status, kExitOk) << r.err;
  EXPECT_EQ(r.out, "[x] Top\n  ---\n  [x] *.x\n");
}

TEST(CliScheme, statsCountTheRulesARunWouldUse) {
  const CliResult r = Cli({"scheme", "stats"});
  ASSERT_EQ(r.status, kExitOk) << r.err;
  // Depth counts from the root as 0, so *.dep under Debug is at 2. Items and rules are different
  // counts: 2 + 30 rules come from 51 items.
  EXPECT_EQ(r.out, "items 51\ndepth 2\nfolder-rules 2\nfile-type-rules 30\n");
}

TEST(CliScheme, exportWritesTheBuiltInFileByteForByte) {
  test::TempDir dir;
  const CliResult r = Cli({"scheme", "export", dir / "out.xml"});
  ASSERT_EQ(r.status, kExitOk) << r.err;
  EXPECT_EQ(test::ReadFile(dir / "out.xml"), std::string(DefaultSchemeBytes()));
}

// An existing file is replaced only when asked: on a terminal by a yes, else by --force. The
// file's declaration names the UTF-16 its bytes are.
TEST(CliScheme, exportReplacesAFileOnlyWhenAsked) {
  test::TempDir dir;
  const std::string file = dir / "mine.xml";
  test::WriteFile(file, "my notes");
  CliResult r = Cli({"scheme", "export", file});
  EXPECT_EQ(r.status, kExitUsage);
  EXPECT_NE(r.err.find("已存在：加 --force 可替换它"), std::string::npos) << r.err;
  // Answering no is a choice, not an error: the status is kExitOk and the old bytes stay.
  r = test::CliAnswering({"scheme", "export", file}, "n\n", true);
  EXPECT_EQ(r.status, kExitOk);
  EXPECT_EQ(test::ReadFile(file), "my notes");
  // Leaves the rust scheme in the file, so the later comparison with the default bytes can only
  // hold if --force replaced it.
  r = test::CliAnswering({"scheme", "export", "--preset", "rust", file}, "y\n", true);
  EXPECT_EQ(r.status, kExitOk);
  EXPECT_EQ(Cli({"scheme", "export", "--force", file}).status, kExitOk);
  const std::string bytes = test::ReadFile(file);
  EXPECT_EQ(bytes, std::string(DefaultSchemeBytes()));
  const std::string declaration = "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n";
  std::string utf16 = "\xFF\xFE";
  // Braces matter here: they build a two-character string, while parentheses would ask for c
  // copies of NUL. Each ASCII character becomes its low byte, then zero, so '<' turns into 3C 00,
  // matching the little-endian mark FF FE.
  for (char c : declaration) utf16 += std::string{c, '\0'};
  EXPECT_EQ(bytes.substr(0, utf16.size()), utf16);
}

TEST(CliScheme, errorsAndUsage) {
  test::TempDir dir;
  test::WriteFile(dir / "empty.xml", "");
  test::WriteFile(dir / "page.xml", "<html><body>hi</body></html>");
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* errPart;
  };
  // An export into a folder that does not exist is kExitFailed, not kExitUsage, since the
  // arguments themselves are well formed. The s.xml beside --preset is not created in this test,
  // so the conflict is what gets reported, not the absent file.
  const Case cases[] = {
      // What a run refuses, show and stats refuse alike.
      {{"scheme", "show", dir / "missing.xml"}, kExitUsage, "missing.xml：No such file"},
      {{"scheme", "stats", dir / "empty.xml"}, kExitUsage, "empty.xml：not a scheme"},
      {{"scheme", "show", dir.path()}, kExitUsage, "Is a directory"},
      {{"scheme", "stats", "/bin/ls"}, kExitUsage, "not a scheme"},
      {{"clean", "--scheme", "/bin/ls", dir.path()}, kExitUsage, "not a scheme"},
      {{"scheme", "show", dir / "page.xml"}, kExitUsage, "not a scheme: its element is html"},
      {{"clean", "--scheme", dir / "page.xml", dir.path()}, kExitUsage, "not a scheme"},
      {{"scheme", "export", dir / "no/dir.xml"}, kExitFailed, "无法写入"},
      {{"scheme", "export"}, kExitUsage, "FILE"},
      {{"scheme", "show", "--preset"}, kExitUsage, "--preset 需要一个值：NAME"},
      {{"scheme", "frobnicate"}, kExitUsage, ""},
      {{"scheme", "show", "--bogus"}, kExitUsage, ""},
      {{"scheme", "show", "--preset", "nope"}, kExitUsage, "没有名为“nope”的内置方案"},
      {{"scheme", "show", "--preset", "rust", dir / "s.xml"}, kExitUsage, "不能同时使用"},
      {{"clean", "--preset", "nope", dir.path()}, kExitUsage, "没有名为“nope”的内置方案"},
      {{"clean", "--preset", "rust", "--builtin", dir.path()}, kExitUsage, "不能同时使用"},
      {{}, kExitUsage, ""},
  };
  for (const Case& c : cases) {
    const CliResult r = Cli(c.args);
    EXPECT_EQ(r.status, c.status) << r.err;
    // find gives 0 for an empty errPart, so such a case checks the status alone.
    EXPECT_NE(r.err.find(c.errPart), std::string::npos) << r.err;
  }
  // With no arguments at all, the whole help, as a usage error.
  const CliResult none = Cli({});
  EXPECT_EQ(none.status, kExitUsage);
  for (const char* command : {"clean", "scheme", "settings", "history", "undo"}) {
    EXPECT_NE(none.err.find(command), std::string::npos) << command << "\n" << none.err;
  }
  // The first element spells out its type so that the loop can deduce a list of vectors; the
  // second may then be bare braces. Help that was asked for goes to out with kExitOk, unlike the
  // help on err above.
  for (const auto& args : {std::vector<std::string>{"--help"}, {"scheme", "stats", "--help"}}) {
    const CliResult r = Cli(args);
    EXPECT_EQ(r.status, kExitOk);
    EXPECT_NE(r.out.find("Usage"), std::string::npos) << r.out;
  }
}

TEST(CliScheme, builtinSchemesByName) {
  const CliResult list = Cli({"scheme", "list"});
  ASSERT_EQ(list.status, kExitOk) << list.err;
  // The tab closes the name column, so a longer name that merely starts with "jvm" would not
  // match.
  for (const char* name : {"classic\t", "visual-studio\t", "cmake\t", "rust\t", "node\t",
                           "python\t", "dotnet\t", "jvm\t", "meson\t", "unreal\t", "all\t"}) {
    EXPECT_NE(list.out.find(name), std::string::npos) << name;
  }
  // A scoped scheme's title is no folder rule: an emptied folder named "dotnet" stays.
  const CliResult show = Cli({"scheme", "show", "--preset", "rust"});
  EXPECT_EQ(show.out, "[x] rust (scoped)\n  [x] target (whole folder; guard beside:Cargo.toml)\n");
  // Four items are the title and three whole-folder rules; folder-rules 0 shows that the title is
  // not counted as one.
  EXPECT_EQ(Cli({"scheme", "stats", "--preset", "dotnet"}).out,
            "items 4\ndepth 1\nfolder-rules 0\nfile-type-rules 0\nscoped 1\n"
            "whole-folder-rules 3\n");
  // An exported scheme reads back as the same scheme, under any name the file system takes.
  test::TempDir dir;
  // 240 + 4 makes a 244-byte name, close to the 255 that common Linux file systems allow, so
  // little room is left for anything added to it while writing.
  const std::string longName = dir / (std::string(240, 'n') + ".xml");
  ASSERT_EQ(Cli({"scheme", "export", longName}).status, kExitOk);
  EXPECT_EQ(Cli({"scheme", "show", longName}).out, Cli({"scheme", "show"}).out);
  ASSERT_EQ(Cli({"scheme", "export", "--preset", "python", dir / "p.xml"}).status, kExitOk);
  EXPECT_EQ(Cli({"scheme", "show", dir / "p.xml"}).out,
            Cli({"scheme", "show", "--preset", "python"}).out);
}

// The real program with its stack limited to 512 KB reads and measures a 20,000-level file.
TEST(CliScheme, statsOfADeepFileRunWithASmallStack) {
  test::TempDir dir;
  test::WriteFile(dir / "deep.xml", test::Utf16LeBytes(test::DeepSchemeXml(20000), true));
  // The limit is set in a child shell so that the test process keeps its own stack. exec then
  // replaces that shell with the program, and the single quotes keep a path with spaces in one
  // piece.
  const std::string command =
      "ulimit -s 512 && exec '" TAMSOR_CLI_PATH "' scheme stats '" + (dir / "deep.xml") + "'";
  FILE* pipe = ::popen(("sh -c \"" + command + "\"").c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string out;
  char buf[256];
  while (std::fgets(buf, sizeof buf, pipe)) out += buf;
  // pclose returns the wait status, so 0 means a normal exit with code 0; a crash from an
  // exhausted stack would give something else.
  EXPECT_EQ(::pclose(pipe), 0);
  EXPECT_EQ(out, "items 20001\ndepth 20000\nfolder-rules 10001\nfile-type-rules 10000\n");
  // Shown, it takes room in proportion to its items: past some depth the depth is a number.
  const CliResult shown = Cli({"scheme", "show", dir / "deep.xml"});
  ASSERT_EQ(shown.status, kExitOk) << shown.err;
  // With two spaces of indent per level, the indents alone would take 20000 * 20001 = 400,020,000
  // bytes. The bound allows about 2.4 million.
  EXPECT_LT(shown.out.size(), 20001U * 120);
  EXPECT_NE(shown.out.find("(depth 20000) "), std::string::npos);
}

}  // namespace
}  // namespace tamsor

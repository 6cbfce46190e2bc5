// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/cli/cli.h"
#include "settings/settings.h"
#include "tests/app/cli_support.h"
#include "tests/support/fs_support.h"
#include "tests/support/test_support.h"

namespace tamsor {
namespace {

namespace fs = std::filesystem;

using test::Cli;

// Exercises the settings subcommands through Cli and checks the result both in the printed text
// and in the store itself, read with ReadDword and ReadList. Googletest builds a new fixture for
// each test, so m_config is set up before the body runs and torn down after it, and a test starts
// with nothing stored. Tests therefore write what they need first, and can use an absent value as
// proof that a refused command stored nothing.
class CliSettings : public ::testing::Test {
 protected:
  test::ScopedConfigHome m_config;
};

TEST_F(CliSettings, setGetAndShowInEnumerationOrder) {
  // Nothing stored: the default, said to be one.
  for (const auto& [name, shown] :
       {std::pair{"EndClose", "0\n"}, std::pair{"DeleteToRecycle", "1\n"},
        std::pair{"InitStartTree", "\n"}, std::pair{"ScopeRules", "1\n"}}) {
    // The value goes to out and the remark about the default to err, so a script that captures out
    // gets the bare value.
    const test::CliResult r = Cli({"settings", "get", name});
    EXPECT_EQ(r.status, kExitOk) << name;
    EXPECT_EQ(r.out, shown) << name;
    EXPECT_NE(r.err.find("没有保存；这是它的默认值"), std::string::npos) << r.err;
  }
  const test::CliResult fresh = Cli({"settings", "show"});
  // Columns are name, type, value and, for what is not stored, the word default. An empty list
  // leaves its value column blank, hence two tabs in a row.
  EXPECT_NE(fresh.out.find("DeleteToRecycle\tdword\t1\tdefault\n"), std::string::npos) << fresh.out;
  EXPECT_NE(fresh.out.find("LastPathList\tlist\t\tdefault\n"), std::string::npos) << fresh.out;

  EXPECT_EQ(Cli({"settings", "set", "EndClose", "1"}).status, kExitOk);
  EXPECT_EQ(Cli({"settings", "set", "CurrentTreeFile", "/s/方案.xml"}).status, kExitOk);
  EXPECT_EQ(Cli({"settings", "set", "DeleteToRecycle", "0"}).status, kExitOk);
  EXPECT_EQ(Cli({"settings", "set-list", "LastPathList", "/p/one", "/p/two"}).status, kExitOk);
  // A second write to a name already stored: show must give the new 0, still at the place EndClose
  // took when first set.
  EXPECT_EQ(Cli({"settings", "set", "EndClose", "0"}).status, kExitOk);
  // The desktop program's own: the preview can be turned off from here too.
  EXPECT_EQ(Cli({"settings", "set", "PreviewBeforeDelete", "0"}).status, kExitOk);
  // Comparing an empty optional with 0 is false, so this also proves that the value was stored.
  EXPECT_EQ(ReadDword(kPreviewFirst), 0);

  // -1 stands for "not stored", which keeps a stored 0 apart from an absent value.
  EXPECT_EQ(ReadDword(kEndClose).value_or(-1), 0);
  EXPECT_EQ(Cli({"settings", "get", "CurrentTreeFile"}).out, "/s/方案.xml\n");
  EXPECT_EQ(Cli({"settings", "get-list", "LastPathList"}).out, "/p/one\n/p/two\n");
  EXPECT_EQ(Cli({"settings", "get-list", "TreesList"}).out, "");
  // Stored values come first, in the order they were first set, then list entries numbered from 1,
  // then the names with nothing stored. PreviewBeforeDelete was set after LastPathList but
  // precedes it, because plain values go ahead of lists.
  EXPECT_EQ(Cli({"settings", "show"}).out,
            "EndClose\tdword\t0\n"
            "CurrentTreeFile\tstring\t/s/方案.xml\n"
            "DeleteToRecycle\tdword\t0\n"
            "PreviewBeforeDelete\tdword\t0\n"
            "LastPathList\\1\tstring\t/p/one\n"
            "LastPathList\\2\tstring\t/p/two\n"
            "MiniTray\tdword\t0\tdefault\n"
            "SavePathList\tdword\t0\tdefault\n"
            "InitStartTree\tstring\t\tdefault\n"
            "TreesList\tlist\t\tdefault\n"
            "LogShown\tdword\t0\tdefault\n"
            "WindowPos\tstring\t\tdefault\n"
            "WindowSize\tstring\t\tdefault\n"
            "OlderThanDays\tdword\t0\tdefault\n"
            "ScopeRules\tdword\t1\tdefault\n"
            "IncludeTracked\tdword\t0\tdefault\n"
            "IncludeUnignored\tdword\t0\tdefault\n"
            "Jobs\tdword\t0\tdefault\n"
            "Language\tstring\t\tdefault\n"
            "HiddenLogHeight\tdword\t0\tdefault\n"
            "SettingsSize\tstring\t\tdefault\n"
            "PreviewSize\tstring\t\tdefault\n"
            "ViewerSize\tstring\t\tdefault\n");
  // set-list without entries is valid and empties the list.
  EXPECT_EQ(Cli({"settings", "set-list", "LastPathList"}).status, kExitOk);
  EXPECT_EQ(Cli({"settings", "get-list", "LastPathList"}).out, "");
}

TEST_F(CliSettings, unknownNamesAndBadValuesAreUsageErrors) {
  // Covers unknown names, text that is not wholly a number ("1x" has a valid start), list commands
  // on plain values and the reverse, and a missing value. Cases need at least three words, since
  // the failure message prints args[2].
  const std::vector<std::vector<std::string>> cases = {
      {"settings", "get", "Nope"},
      {"settings", "set", "Nope", "1"},
      {"settings", "set", "EndClose", "yes"},
      {"settings", "set", "EndClose", "1x"},
      {"settings", "get", "LastPathList"},
      {"settings", "set-list", "EndClose", "a"},
      {"settings", "get-list", "CurrentTreeFile"},
      {"settings", "set", "EndClose"},
  };
  for (const auto& args : cases) {
    const test::CliResult r = Cli(args);
    EXPECT_EQ(r.status, kExitUsage) << args[2] << " " << r.err;
    EXPECT_FALSE(r.err.empty());
  }
  // Two of the cases tried to set EndClose to bad text; neither may leave a value behind.
  EXPECT_EQ(ReadDword(kEndClose).value_or(-1), -1);
}

// A value is checked as the option that reads it checks it, and what is refused is said with
// what would do; nothing is stored then.
TEST_F(CliSettings, valuesAreCheckedAsTheirOptionsAre) {
  struct Case {
    std::vector<std::string> args;
    const char* said;  // empty: taken
  };
  // Order matters for Jobs: 999 is refused and 64, the top of its range, is taken, so the final
  // read must give 64. A builtin: name is looked up, whereas /schemes/mine.xml is accepted
  // although the test creates no such file.
  const std::vector<Case> cases = {
      {{"DeleteToRecycle", "2"}, "DeleteToRecycle 应为 0 到 1 之间的整数，而不是“2”"},
      {{"Jobs", "999"}, "Jobs 应为 0 到 64 之间的整数，而不是“999”"},
      {{"OlderThanDays", "-1"}, "而不是“-1”"},
      {{"CurrentTreeFile", "builtin:nosuch"}, "没有名为“nosuch”的内置方案"},
      {{"LastPathList", "/x"},
       "LastPathList 是列表：请用 tamsor-cli settings set-list LastPathList"},
      {{"Jobs", "64"}, ""},
      {{"OlderThanDays", "30"}, ""},
      {{"CurrentTreeFile", "builtin:rust"}, ""},
      {{"CurrentTreeFile", "/schemes/mine.xml"}, ""},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"settings", "set"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const test::CliResult r = Cli(args);
    // Tests the first character of said: NUL means the value should be accepted.
    EXPECT_EQ(r.status, *c.said ? kExitUsage : kExitOk) << c.args[0] << " " << r.err;
    if (*c.said) {
      EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
    }
  }
  EXPECT_EQ(ReadDword(kDeleteToRecycle).value_or(-1), -1);
  EXPECT_EQ(ReadDword(kJobs).value_or(-1), 64);
}

// unset takes a value or a list out of the store: its default again.
TEST_F(CliSettings, unsetGivesBackTheDefault) {
  ASSERT_EQ(Cli({"settings", "set", "Jobs", "4"}).status, kExitOk);
  ASSERT_EQ(Cli({"settings", "set-list", "LastPathList", "/a", "/b"}).status, kExitOk);
  EXPECT_EQ(Cli({"settings", "unset", "Jobs"}).status, kExitOk);
  EXPECT_EQ(Cli({"settings", "unset", "LastPathList"}).status, kExitOk);
  // Unsetting twice succeeds, so a caller need not ask first whether the value is stored; an
  // unknown name is still an error.
  EXPECT_EQ(Cli({"settings", "unset", "Jobs"}).status, kExitOk) << "what is not stored is unset";
  EXPECT_FALSE(ReadDword(kJobs).has_value());
  EXPECT_EQ(Cli({"settings", "get-list", "LastPathList"}).out, "");
  EXPECT_EQ(Cli({"settings", "unset", "Nope"}).status, kExitUsage);
}

// A store that cannot be read is named, and nothing goes on with defaults in its place.
TEST_F(CliSettings, aDamagedStoreIsSaidAndNothingIsCleaned) {
  test::TempDir dir;
  test::MakeTree(dir.path(), {"P/Debug/a.obj"});
  const std::string store = SettingsStorePath();
  // Writes one value so that the store file exists and its bytes can be read for the truncated
  // case below.
  ASSERT_EQ(Cli({"settings", "set", "DeleteToRecycle", "0"}).status, kExitOk);
  const std::string good = test::ReadFile(store);
  // The lambdas capture store and good by reference, so both must outlive this table.
  const std::vector<std::pair<const char*, std::function<void()>>> damages = {
      {"truncated", [&] { test::WriteFile(store, good.substr(0, good.size() / 3)); }},
      {"random", [&] { test::WriteFile(store, std::string(4096, '\x5a')); }},
      {"not a database", [&] { test::WriteFile(store, "DeleteToRecycle=0\n"); }},
      {"a directory", [&] { fs::create_directory(store); }},
  };
  for (const auto& [what, damage] : damages) {
    SCOPED_TRACE(what);
    // Clears the previous damage first. Without this, create_directory in the last case would find
    // a regular file already at that path.
    fs::remove_all(store);
    damage();
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"settings", "get", "DeleteToRecycle"},
          std::vector<std::string>{"settings", "show"},
          std::vector<std::string>{"settings", "set", "EndClose", "1"},
          std::vector<std::string>{"settings", "get-list", "LastPathList"},
          std::vector<std::string>{"clean", dir / "P"}}) {
      const test::CliResult r = Cli(args);
      EXPECT_EQ(r.status, kExitUsage) << args[1];
      EXPECT_NE(r.err.find(store), std::string::npos) << r.err;
      // Empty output shows that no default was printed in place of the value that could not be
      // read.
      EXPECT_TRUE(r.out.empty()) << r.out;
    }
    EXPECT_TRUE(fs::exists(dir / "P/Debug/a.obj"));
    // Told everything a run needs, it runs, and says the store was not read.
    const test::CliResult told = Cli({"clean", "--builtin", "--permanent", dir / "P"});
    EXPECT_EQ(told.status, kExitOk) << told.err;
    EXPECT_NE(told.err.find("警告"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir / "P/Debug/a.obj"));
    // The run above deleted the object file; the next round needs it back to show that a refused
    // clean leaves it alone.
    test::MakeTree(dir.path(), {"P/Debug/a.obj"});
  }
  fs::remove_all(store);
}

// A list read while other processes replace it is one of the lists written, never a mix.
TEST_F(CliSettings, listReadsAreNeverTorn) {
  // The lists differ in length and in every entry, so a mixture equals neither: 25 entries of b
  // followed by 15 left over from a would be counted as torn.
  const std::vector<std::u16string> a(40, u"/a/aaaaaaaaaaaaaaaa"), b(25, u"/b/bb");
  ASSERT_TRUE(WriteList(kLastPathList, a).ok());
  std::vector<pid_t> writers;
  for (int w = 0; w < 3; ++w) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    // The child must leave through _exit. Returning from the body would run the fixture's teardown
    // and the remaining tests in a second process, while the parent still uses the same store.
    if (pid == 0) {
      // Adding w puts neighbouring writers out of step: at i = 0 writers 0 and 2 write b while
      // writer 1 writes a.
      for (int i = 0; i < 150; ++i) WriteList(kLastPathList, (i + w) % 2 ? a : b);
      ::_exit(0);
    }
    writers.push_back(pid);
  }
  int torn = 0, reads = 0;
  for (bool running = true; running;) {
    const std::optional<std::vector<std::u16string>> list = ReadList(kLastPathList);
    ++reads;
    // A read that yields no list is not counted; only a list equal to neither a nor b is torn.
    if (list && *list != a && *list != b) ++torn;
    running = false;
    // With WNOHANG, waitpid returns 0 only while the child still runs. A finished child gives its
    // pid once and -1 afterwards, so reading goes on until no writer is left.
    for (const pid_t pid : writers) running = running || ::waitpid(pid, nullptr, WNOHANG) == 0;
  }
  for (const pid_t pid : writers) ::waitpid(pid, nullptr, 0);
  EXPECT_EQ(torn, 0) << "of " << reads << " reads";
}

TEST_F(CliSettings, tooLongAStringIsAUsageErrorThatSaysTheLimit) {
  // 5000 characters exceed the limit of 4095. In the second case the first entry, "a", is fine by
  // itself, but one overlong entry refuses the whole list.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"settings", "set", "InitStartTree", std::string(5000, 'x')},
        std::vector<std::string>{"settings", "set-list", "TreesList", "a",
                                 std::string(5000, 'x')}}) {
    const test::CliResult r = Cli(args);
    EXPECT_EQ(r.status, kExitUsage);
    EXPECT_NE(r.err.find("最多 4095 个字符"), std::string::npos) << r.err;
  }
  // Nothing was kept of the refused list, not even its valid first entry.
  EXPECT_EQ(Cli({"settings", "get-list", "TreesList"}).out, "");
}

}  // namespace
}  // namespace tamsor

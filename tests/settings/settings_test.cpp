// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/registry.h"
#include "platform/text.h"
#include "settings/settings.h"
#include "tests/support/test_support.h"

namespace tamsor {
namespace {

using List = std::vector<std::u16string>;

// Each test gets a store of its own.
class Settings : public ::testing::Test {
 protected:
  // Numbers from 1: the prefix "/q" with 3 gives /q1, /q2 and /q3.
  static List Numbered(const char* prefix, int n) {
    List list;
    for (int i = 1; i <= n; ++i) list.push_back(Utf8ToUtf16(prefix + std::to_string(i)));
    return list;
  }
  static List Load(std::u16string_view name) {
    // A failed read is reported here before it turns into an empty list. An empty result is thus a
    // pass only when the read itself worked.
    std::optional<List> list = ReadList(name);
    EXPECT_TRUE(list.has_value());
    return list.value_or(List());
  }
  // Runs SQL on the store directly, as another program could.
  void Sql(const std::string& sql) {
    sqlite3* db = nullptr;
    // A failed assertion leaves this helper, not the test that called it.
    ASSERT_EQ(sqlite3_open(RegistryPath().c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db);
    sqlite3_close(db);
  }

  // Gives the store path its own configuration folder from before the test body until after it, so
  // tests share no settings.
  test::ScopedConfigHome m_config;
};

// Reading makes no store: absent values read as absent; the first write makes it.
TEST_F(Settings, firstWriteCreatesTheStoreAndReadsFindAbsentValues) {
  EXPECT_FALSE(std::filesystem::exists(RegistryPath()));
  EXPECT_EQ(ReadDword(kEndClose).value_or(-1), -1);
  EXPECT_EQ(RegistryPath(), m_config.path() + "/tamsor/registry.sqlite3");
  EXPECT_FALSE(ReadString(kCurrentTreeFile).has_value());
  EXPECT_TRUE(Load(kLastPathList).empty());
  const std::optional<std::vector<StoredSetting>> all = ReadAllSettings();
  // No store is a success with no settings, not a failed read.
  ASSERT_TRUE(all.has_value());
  EXPECT_TRUE(all->empty());
  EXPECT_TRUE(CheckSettingsStore().ok());
  EXPECT_FALSE(std::filesystem::exists(RegistryPath()));
  // Not even the folder may appear, as reading must leave the disk untouched.
  EXPECT_FALSE(std::filesystem::exists(m_config.path() + "/tamsor"));

  CleanOptions options;
  ReadCleanOptions(options);
  EXPECT_EQ(options.deleteToRecycle, -1);
  EXPECT_EQ(options.endClose, -1);
  EXPECT_EQ(options.miniTray, -1);
  EXPECT_EQ(options.savePathList, -1);
  EXPECT_EQ(options.currentTreeFile, u"");

  EXPECT_TRUE(WriteDword(kEndClose, 1).ok());
  EXPECT_TRUE(std::filesystem::exists(RegistryPath()));
  // The store now exists but holds no such list, a different case from the missing store above.
  EXPECT_TRUE(Load(kLastPathList).empty()) << "a store without the list";
  EXPECT_TRUE(WriteDword(kDeleteToRecycle, 0).ok());
  EXPECT_TRUE(WriteString(kCurrentTreeFile, u"/s/a.xml").ok());
  // The same object is read into again, so stored values must replace the -1 placeholders.
  ReadCleanOptions(options);
  EXPECT_EQ(options.endClose, 1);
  EXPECT_EQ(options.deleteToRecycle, 0);
  EXPECT_EQ(options.currentTreeFile, u"/s/a.xml");
}

// The typed calls tell an absent value from any stored one, -1 included.
TEST_F(Settings, typedReadsTellAbsentFromStored) {
  EXPECT_EQ(ReadDword(kEndClose), std::nullopt);
  ASSERT_TRUE(WriteDword(kEndClose, -1).ok());
  EXPECT_EQ(ReadDword(kEndClose), -1);
  EXPECT_EQ(ReadString(kCurrentTreeFile), std::nullopt);
  // An empty string is a stored value, unlike the absent one just read.
  ASSERT_TRUE(WriteString(kCurrentTreeFile, u"").ok());
  EXPECT_EQ(ReadString(kCurrentTreeFile), std::u16string());
  EXPECT_FALSE(WriteString(kCurrentTreeFile, std::u16string(kMaxSettingChars + 1, u'x')).ok());
  EXPECT_EQ(ReadString(kCurrentTreeFile), std::u16string());
  // Lists differ from single values: an absent list reads as an empty list, not as an empty
  // optional.
  EXPECT_EQ(ReadList(kTreesList), std::vector<std::u16string>());
  ASSERT_TRUE(WriteList(kTreesList, {u"/a.xml", u"/b.xml"}).ok());
  EXPECT_EQ(ReadList(kTreesList), (std::vector<std::u16string>{u"/a.xml", u"/b.xml"}));
}

// What a run takes from the store: the trash unless 0 is stored, the built-in scheme for an
// empty value or its marker.
TEST_F(Settings, runSettingsReadAsTheRunsUseThem) {
  RunSettings fresh = ReadRunSettings();
  EXPECT_EQ(fresh.recycle, 1);
  EXPECT_EQ(fresh.scheme, "");
  EXPECT_FALSE(fresh.endClose);
  const struct {
    int stored;
    int recycle;
  } recycles[] = {{0, 0}, {1, 1}, {2, 1}, {-1, 1}};
  // Just 0 turns the trash off; 2 and -1 read as 1, so an odd stored value leaves files
  // recoverable.
  for (const auto& c : recycles) {
    WriteDword(kDeleteToRecycle, c.stored);
    EXPECT_EQ(ReadRunSettings().recycle, c.recycle) << c.stored;
  }
  std::u16string marker(kBuiltinSchemeMarker);
  WriteString(kCurrentTreeFile, marker);
  EXPECT_EQ(ReadRunSettings().scheme, "");
  // A path outside ASCII checks the conversion from the stored UTF-16 to the UTF-8 used by a run.
  std::u16string file = u"/s/方案.xml";
  WriteString(kCurrentTreeFile, file);
  EXPECT_EQ(ReadRunSettings().scheme, "/s/方案.xml");
  WriteDword(kEndClose, 1);
  EXPECT_TRUE(ReadRunSettings().endClose);
  // The prefix moves the name into preset and leaves scheme empty, so a run never takes this text
  // for a file path.
  WriteString(kCurrentTreeFile, u"builtin:rust");
  EXPECT_EQ(ReadRunSettings().preset, "rust");
  EXPECT_EQ(ReadRunSettings().scheme, "");
  EXPECT_EQ(ReadRunSettings().olderThanDays, 0);
  WriteDword(kOlderThanDays, 14);
  EXPECT_EQ(ReadRunSettings().olderThanDays, 14);
  // A negative age is read as 0, the same as when none is stored.
  WriteDword(kOlderThanDays, -3);
  EXPECT_EQ(ReadRunSettings().olderThanDays, 0);
}

// Looks below the typed calls at the raw bytes. Strings are UTF-16 with the low byte first and no
// terminator, so "abc" takes six bytes. A DWORD is four bytes, low byte first: 0x01020304 is
// stored as 04 03 02 01.
TEST_F(Settings, valuesKeepTheirKindAndExactBytes) {
  std::u16string abc = u"abc";
  ASSERT_TRUE(WriteString(kInitStartTree, abc).ok());
  ASSERT_TRUE(WriteDword(kMiniTray, 0x01020304).ok());
  Registry reg;
  ASSERT_TRUE(reg.Open().ok());
  Registry::KeyId key = 0;
  ASSERT_TRUE(reg.CreateKey(std::u16string(kSettingsKey), &key).ok());
  std::uint32_t kind = 0;
  std::string data;
  ASSERT_TRUE(reg.QueryValue(key, u"InitStartTree", &kind, &data, 100).ok());
  EXPECT_EQ(kind, kStringValue);
  // The explicit length is needed because the literal contains zero bytes and would otherwise end
  // after "a".
  EXPECT_EQ(data, std::string("a\0b\0c\0", 6));
  // The lower-case name finds the value, so names are matched without regard to case. The limit of
  // 4 is just enough for a DWORD.
  ASSERT_TRUE(reg.QueryValue(key, u"minitray", &kind, &data, 4).ok());
  EXPECT_EQ(kind, kDwordValue);
  EXPECT_EQ(data, "\x04\x03\x02\x01");
  // A DWORD read fails on data longer than four bytes, whatever its kind.
  EXPECT_EQ(ReadDword(kInitStartTree).value_or(-1), -1);
}

TEST_F(Settings, stringsUpToTheLimitAreStoredLongerOnesNot) {
  std::u16string longest(kMaxSettingChars, u'x');
  ASSERT_TRUE(WriteString(kCurrentTreeFile, longest).ok());
  EXPECT_EQ(ReadString(kCurrentTreeFile), longest);
  std::u16string tooLong(kMaxSettingChars + 1, u'y');
  EXPECT_FALSE(WriteString(kCurrentTreeFile, tooLong).ok());
  EXPECT_EQ(ReadString(kCurrentTreeFile), longest);
}

TEST_F(Settings, listsComeBackInSavedOrder) {
  // Twelve entries reach two-digit value names. Sorted as text, "10" would come before "2" and the
  // order would break.
  List twelve = Numbered("/projects/p", 12);
  twelve[3] = u"/x";  // a later entry shorter than earlier ones
  ASSERT_TRUE(WriteList(kLastPathList, twelve).ok());
  EXPECT_EQ(Load(kLastPathList), twelve);
  // A load appends.
  List list = {u"kept"};
  if (auto v = ReadList(kLastPathList)) list.insert(list.end(), v->begin(), v->end());
  EXPECT_EQ(list.size(), 13u);
  EXPECT_EQ(list.front(), u"kept");

  // Saving three entries over twelve must also remove the old values 4 to 12, or they would show
  // up behind the new ones.
  List three = Numbered("/q", 3);
  ASSERT_TRUE(WriteList(kLastPathList, three).ok());
  EXPECT_EQ(Load(kLastPathList), three);
  List none;
  ASSERT_TRUE(WriteList(kLastPathList, none).ok());
  EXPECT_TRUE(Load(kLastPathList).empty());
  EXPECT_TRUE(Load(kTreesList).empty());
}

// Entries are values named by number, and names longer than four characters are passed over:
// "10000" is skipped while "9999" is read as the last entry.
TEST_F(Settings, listLoadSkipsValuesWithLongNames) {
  List two = {u"a", u"b"};
  ASSERT_TRUE(WriteList(kTreesList, two).ok());
  Registry reg;
  ASSERT_TRUE(reg.Open().ok());
  Registry::KeyId key = 0;
  ASSERT_TRUE(reg.CreateKey(u"Software\\Tamsor\\TreesList", &key).ok());
  ASSERT_TRUE(reg.SetValue(key, u"10000", kStringValue, std::string("z\0", 2)).ok());
  // The data holds c, a zero character and d. Reading stops at the zero, so the entry is "c".
  ASSERT_TRUE(reg.SetValue(key, u"9999", kStringValue, std::string("c\0\0\0d\0", 6)).ok());
  reg.Close();
  EXPECT_EQ(Load(kTreesList), (List{u"a", u"b", u"c"}));
}

TEST_F(Settings, failedListSaveKeepsTheOldListWhole) {
  const List old = Numbered("/old", 5);
  ASSERT_TRUE(WriteList(kLastPathList, old).ok());

  // The first entry alone would be valid; one bad entry must refuse the whole list.
  List tooLong = {u"/new1", std::u16string(kMaxSettingChars + 1, u'n')};
  EXPECT_FALSE(WriteList(kLastPathList, tooLong).ok());
  EXPECT_EQ(Load(kLastPathList), old);

  // A store that fails in the middle of the save: the third value is refused.
  Sql("CREATE TRIGGER refuse_third BEFORE INSERT ON vals WHEN NEW.name = '3' "
      "BEGIN SELECT RAISE(ABORT, 'refused'); END;");
  // Four entries reach the refused name "3" after others have been accepted, so the save has to
  // undo its earlier steps, including the removal of the old list.
  List fresh = Numbered("/new", 4);
  EXPECT_FALSE(WriteList(kLastPathList, fresh).ok());
  EXPECT_EQ(Load(kLastPathList), old);
}

TEST_F(Settings, damagedStoreFailsEveryCallAndIsKept) {
  // No write has made the folder yet, so the test creates it before placing the junk file.
  std::filesystem::create_directories(std::filesystem::path(RegistryPath()).parent_path());
  const std::string junk(8192, 'J');
  test::WriteFile(RegistryPath(), junk);

  EXPECT_EQ(ReadDword(kEndClose).value_or(-1), -1);
  EXPECT_FALSE(WriteDword(kEndClose, 1).ok());
  EXPECT_FALSE(ReadString(kCurrentTreeFile).has_value());
  EXPECT_FALSE(WriteString(kCurrentTreeFile, u"same").ok());
  EXPECT_FALSE(ReadList(kLastPathList).has_value());
  List one = {u"x"};
  EXPECT_FALSE(WriteList(kLastPathList, one).ok());
  CleanOptions options;
  ReadCleanOptions(options);
  EXPECT_EQ(options.deleteToRecycle, -1);
  // The bytes are unchanged: neither a failed read nor a failed write may replace or repair the
  // file, which might still be of use to its owner.
  EXPECT_EQ(test::ReadFile(RegistryPath()), junk);
}

// Runs fn in a child process; returns its wait status.
template <class Fn>
pid_t Spawn(Fn fn) {
  const pid_t pid = ::fork();
  // The child leaves through _exit, so it runs neither the fixture's destructors nor the rest of
  // the test program. Its result reaches the parent as the exit status.
  if (pid == 0) ::_exit(fn());
  return pid;
}

TEST_F(Settings, twoProcessesWritingAtOnceLoseNothing) {
  constexpr int kEach = 500;
  pid_t children[2];
  for (int c = 0; c < 2; ++c) {
    children[c] = Spawn([c] {
      for (int i = 0; i < kEach; ++i) {
        // The first child writes 0 to 499 and the second 1000 to 1499, so a value that landed
        // under the wrong name would be noticed.
        const std::u16string v = Utf8ToUtf16(std::to_string(c * 1000 + i));
        if (!WriteString(Utf8ToUtf16("P" + std::to_string(c) + "_" + std::to_string(i)), v).ok()) {
          // An expectation failing in the child would not count in the parent, so a refused write
          // is passed on as exit code 1.
          return 1;
        }
      }
      return 0;
    });
  }
  // Both writers must have ended before the values are read back.
  for (const pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  for (int c = 0; c < 2; ++c) {
    for (int i = 0; i < kEach; ++i) {
      EXPECT_EQ(ReadString(Utf8ToUtf16("P" + std::to_string(c) + "_" + std::to_string(i))),
                Utf8ToUtf16(std::to_string(c * 1000 + i)));
    }
  }
}

TEST_F(Settings, killedWriterLeavesTheOldOrTheNewListNeverAMix) {
  const List a = Numbered("/a", 12);
  const List b = Numbered("/bb", 7);
  List first = a;
  ASSERT_TRUE(WriteList(kLastPathList, first).ok());
  // Each round kills a writer at another moment. The lists differ in length and in every entry, so
  // a half-finished save can't pass for either of them.
  for (int round = 0; round < 5; ++round) {
    const pid_t pid = Spawn([&] {
      for (int i = 0;; ++i) {
        // Starts with b, since a is already stored, and then alternates so that each save changes
        // the whole list.
        List next = i % 2 ? a : b;
        WriteList(kLastPathList, next);
      }
      return 0;
    });
    // The waits are 30, 47, 64, 81 and 98 milliseconds, to hit different points of a save.
    std::this_thread::sleep_for(std::chrono::milliseconds(30 + 17 * round));
    ::kill(pid, SIGKILL);
    // Waiting for the child makes sure it is gone before the list is read, and leaves no zombie
    // process.
    int status = 0;
    ::waitpid(pid, &status, 0);
    // Load also checks that the store can still be read after the kill.
    const List now = Load(kLastPathList);
    EXPECT_TRUE(now == a || now == b) << "round " << round << ": " << now.size() << " entries";
  }
}

}  // namespace
}  // namespace tamsor

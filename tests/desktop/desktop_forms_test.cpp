// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "desktop/catalogue.h"
#include "desktop/folder_list.h"
#include "desktop/live_preview_jobs.h"
#include "desktop/run_log.h"
#include "desktop/settings_form.h"
#include "platform/text.h"
#include "scheme/builtin_schemes.h"
#include "scheme/default_scheme.h"
#include "tests/support/fs_support.h"
#include "tests/support/test_support.h"

// What the main window and the settings dialog do, driven without a toolkit: the folder list,
// the log and its CSV, the settings form and scheme chooser, the live preview's scheduling.
namespace tamsor {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::u16string U(std::string_view s) {
  return Utf8ToUtf16(s);
}

// The lock is a callable that the list asks again at each change, so flipping busy locks and
// unlocks it without another SetLock().
TEST(FolderList, addsOnceKeepsOrderAndIsLockedDuringAJob) {
  FolderList list(test::SystemFileSystem());
  bool busy = false;
  list.SetLock([&busy] { return busy; });
  EXPECT_EQ(list.Add(u"/b"), FolderList::Added::kAdded);
  EXPECT_EQ(list.Add(u"/a"), FolderList::Added::kAdded);
  EXPECT_EQ(list.Add(u"/b"), FolderList::Added::kAlreadyListed);
  EXPECT_EQ(list.Add(u"/B"), FolderList::Added::kAdded) << "the whole text counts, case too";
  busy = true;
  EXPECT_EQ(list.Add(u"/c"), FolderList::Added::kLocked);
  EXPECT_FALSE(list.RemoveAt(0));
  // Clear() returns nothing, so its refusal shows only in the unchanged paths checked next.
  list.Clear();
  EXPECT_EQ(list.paths(), (std::vector<std::u16string>{u"/b", u"/a", u"/B"}));
  busy = false;
  EXPECT_TRUE(list.RemoveAt(1));
  // After the removal two rows are left, so 5 lies past the end: it is answered with false and
  // changes nothing.
  EXPECT_FALSE(list.RemoveAt(5));
  EXPECT_EQ(list.Utf8Paths(), (std::vector<std::string>{"/b", "/B"}));
  list.Clear();
  EXPECT_EQ(list.size(), 0u);
}

TEST(FolderList, dropTakesRealFoldersOnlyAndSaysWhatItNested) {
  test::TempDir dir;
  test::MakeTree(dir.path(), {"A/sub/", "B/", "file.txt"});
  fs::create_directory_symlink(dir / "B", dir / "link");
  FolderList list(test::SystemFileSystem());
  ASSERT_EQ(list.Add(U(dir / "B")), FolderList::Added::kAdded);
  // Taken before the drop, when only B is listed, so from is 1 and NestedSince() reports on the
  // rows of this drop alone.
  const std::size_t from = list.size();
  // Of the six dropped paths four are passed over: file.txt is no folder, link is a symlink
  // although it leads to a real one, gone does not exist, and B is already listed. A/sub and A
  // remain, in the order they were dropped, hence 2.
  EXPECT_EQ(list.AddDropped({U(dir / "A/sub"), U(dir / "file.txt"), U(dir / "link"),
                             U(dir / "gone"), U(dir / "B"), U(dir / "A")}),
            2u);
  EXPECT_EQ(list.Utf8Paths(), (std::vector<std::string>{dir / "B", dir / "A/sub", dir / "A"}));
  // A/sub lies in A, dropped after it; B was listed alone before and is not said again.
  const std::vector<NestedListing> nested = list.NestedSince(from);
  // Both numbers are positions in the whole list, not in the drop: B is 0, A/sub is 1 and A is 2.
  // The outer folder may come after the one it contains.
  ASSERT_EQ(nested.size(), 1u);
  EXPECT_EQ(nested[0].index, 1u);
  EXPECT_EQ(nested[0].outer, 2u);
  EXPECT_FALSE(nested[0].same);
  EXPECT_TRUE(list.NestedSince(list.size()).empty());
}

// Builds a file row as a job would queue it. The reason is finished UTF-16 text, while why stays
// UTF-8 on the inner row and is worded only later, by LogEntries().
QueuedRow Entry(const std::string& path, Outcome outcome, std::u16string reason = {},
                std::string why = {}) {
  QueuedRow q;
  q.text = U(path);
  q.reason = std::move(reason);
  q.row.kind = kLogFile;
  q.row.outcome = outcome;
  q.row.why = std::move(why);
  return q;
}

// The order of the queued rows matters, since the checks go by index: 0 a.obj, 1 b.obj, 2 Debug, 3
// c.obj, 4 d.obj, 5 the warning, 6 the blank, 7 the summary.
TEST(RunLog, wordsQueuedRowsAndClearsByOutcome) {
  std::vector<QueuedRow> queued;
  queued.push_back(Entry("/p/a.obj", kOutcomeSucceeded));
  queued.push_back(Entry("/p/b.obj", kOutcomeFailed, u"no access"));
  queued.push_back(Entry("/p/Debug/", kOutcomeSucceeded, {}, "Debug (guard)"));
  queued.push_back(Entry("/p/c.obj", kOutcomeSkipped, u"kept"));
  queued.push_back(Entry("/p/d.obj", kOutcomeRestored));
  QueuedRow warning;
  warning.kind = QueuedRow::Kind::kWarning;
  warning.text = u"the rule matches nothing";
  queued.push_back(std::move(warning));
  QueuedRow blank;
  blank.kind = QueuedRow::Kind::kBlank;
  queued.push_back(std::move(blank));
  QueuedRow summary;
  summary.kind = QueuedRow::Kind::kSummary;
  summary.text = u"done";
  queued.push_back(std::move(summary));

  RunLog log;
  // The prefix goes in front of a row's why, so "Debug (guard)" becomes "whole by Debug (guard)";
  // a row with a reason and no why keeps its reason as it is.
  log.Append(LogEntries(std::move(queued), u"whole by "));
  ASSERT_EQ(log.size(), 8u);
  EXPECT_EQ(log.at(1).reason, u"no access");
  EXPECT_EQ(log.at(2).reason, u"whole by Debug (guard)");
  EXPECT_EQ(log.Cell(4, 2), u"已还原") << "what an undo put back was not deleted";
  // The warning carries the failed outcome but the summary kind. Removal by outcome therefore has
  // to look at the kind too, or clearing the failures would take the warning with them.
  EXPECT_EQ(log.at(5).outcome, kOutcomeFailed);
  EXPECT_EQ(log.at(5).kind, kLogSummary);
  EXPECT_EQ(log.Cell(7, 0), u"done");
  EXPECT_EQ(log.Cell(7, 2), u"") << "a summary row has no status";

  // Only b.obj goes, 8 - 1 = 7.
  log.RemoveWithOutcome(kOutcomeFailed);
  EXPECT_EQ(log.size(), 7u) << "the warning row is no entry and stays";
  // a.obj, Debug and the restored d.obj go, 7 - 3 = 4. c.obj, the warning, the blank and the
  // summary stay, although the last two were never given an outcome here.
  log.RemoveWithOutcome(kOutcomeSucceeded);
  ASSERT_EQ(log.size(), 4u) << "what was put back goes with what succeeded";
  EXPECT_EQ(log.at(0).text, u"/p/c.obj");
  log.Clear();
  EXPECT_EQ(log.size(), 0u);
}

TEST(RunLog, csvQuotesWhatWouldSplitAField) {
  RunLog log;
  // Each row brings a different cause for quoting: a comma, a line break, double quotes. Only the
  // second has a size, 1536 bytes, which is 1.5 * 1024 and is written as 1.50 KiB; the others
  // leave that field empty.
  log.Append({{u"/p/a,b.obj", kLogFile, kOutcomeFailed, -1, u"said \"no\""},
              {u"/p/line\nbreak", kLogFile, kOutcomeSucceeded, -1, u"", 1536},
              {u"", kLogSummary, kOutcomeSucceeded}});
  const std::string csv = log.Csv({u"Name", u"Type", u"Status", u"Size", u"Reason"});
  // The first three bytes are the byte order mark, checked separately below. A quote inside a
  // quoted field is doubled, records end in CRLF while the break inside a name stays a bare LF,
  // and the empty summary row still has its four commas.
  EXPECT_EQ(csv.substr(3), Utf16ToUtf8(u"Name,Type,Status,Size,Reason\r\n"
                                       u"\"/p/a,b.obj\",文件,失败,,\"said \"\"no\"\"\"\r\n"
                                       u"\"/p/line\nbreak\",文件,成功,1.50 KiB,\r\n"
                                       u",,,,\r\n"));
  EXPECT_EQ(csv.substr(0, 3), "\xEF\xBB\xBF");
}

// A folder's row ends in a slash and yields its parent, not itself: "/p/Debug/" gives "/p". A file
// directly under the root gives "/", and text that is no path gives an empty string.
TEST(RunLog, folderOfARow) {
  const std::pair<std::u16string, std::u16string> cases[] = {
      {u"/p/Debug/a.obj", u"/p/Debug"},
      {u"/p/Debug/", u"/p"},
      {u"/a.obj", u"/"},
      {u"共删除…", u""},
      {u"", u""},
  };
  for (const auto& [text, folder] : cases) {
    EXPECT_EQ(RunLog::FolderOf(text), folder) << Utf16ToUtf8(text);
  }
}

TEST(SchemeChoices, pathsGoBetweenTheBuiltInSchemeAndTheOthers) {
  SchemeChoices c;
  ASSERT_GE(c.size(), 2u);
  EXPECT_EQ(c.at(0).kind, SchemeChoices::Kind::kDefault);
  EXPECT_EQ(c.at(c.size() - 1).kind, SchemeChoices::Kind::kLoadCommand);
  // The default entry and the load command are always there, first and last, so what lies between
  // them in a fresh list is built in.
  const std::size_t builtins = c.size() - 2;
  EXPECT_EQ(builtins + 1, BuiltinSchemes().size()) << "every built-in scheme but the classic one";
  // Paths go in after the default entry and after earlier paths, which pushes the built-in schemes
  // and the load command down. With two paths in, index 3 is the first entry behind them.
  EXPECT_EQ(c.InsertPath(u"/a.xml"), 1);
  EXPECT_EQ(c.InsertPath(u"/b.xml"), 2);
  EXPECT_EQ(c.FindOrInsert(u"/a.xml"), 1);
  EXPECT_EQ(c.at(3).kind,
            builtins ? SchemeChoices::Kind::kBuiltin : SchemeChoices::Kind::kLoadCommand);
  if (builtins) {
    EXPECT_EQ(c.FindExact(c.at(3).value), 3);
    EXPECT_TRUE(IsBuiltinChoice(c.StoredValue(3)));
    EXPECT_TRUE(BuiltinSchemeByName(BuiltinChoiceName(c.StoredValue(3))).has_value());
    EXPECT_FALSE(c.at(3).summary.empty());
  }
  EXPECT_EQ(c.FindExact(u""), -1) << "the first and the last entry are no path";
  // The default entry is stored as a marker and not as empty text, because an empty stored value
  // means that nothing was chosen, as schemeShownFirst shows.
  EXPECT_EQ(c.StoredValue(0), kBuiltinSchemeMarker);
  EXPECT_EQ(c.StoredValue(2), u"/b.xml");
  EXPECT_EQ(c.PathsToStore(), (std::vector<std::u16string>{u"/a.xml", u"/b.xml"}));
}

// An empty result stands for the default scheme. The current choice wins when it is a file that
// exists or a known built-in name; with no current choice the start scheme is taken; the marker
// keeps the default even though a start scheme exists.
TEST(SettingsForm, schemeShownFirst) {
  const std::u16string builtin =
      std::u16string(kBuiltinSchemePrefix) + U(BuiltinSchemes().back().name);
  auto exists = [](const std::u16string& p) { return p == u"/here.xml"; };
  struct Case {
    std::u16string current, start, shown;
  } cases[] = {
      {u"", u"", u""},
      {u"", u"/here.xml", u"/here.xml"},
      {u"/here.xml", u"/other.xml", u"/here.xml"},
      {std::u16string(kBuiltinSchemeMarker), u"/here.xml", u""},
      {u"/gone.xml", u"", u""},
      {builtin, u"", builtin},
      {u"builtin:no-such", u"", u""},
  };
  for (const Case& c : cases) {
    CleanOptions o;
    o.currentTreeFile = c.current;
    o.initStartTree = c.start;
    EXPECT_EQ(SchemeShownFirst(o, exists), c.shown) << Utf16ToUtf8(c.current);
  }
}

TEST(SettingsForm, optionsAreStoredAsTheBoxesSay) {
  const test::ScopedConfigHome home;
  FormOptions o = ReadFormOptions();
  EXPECT_TRUE(o.recycle && o.previewFirst && o.scopeRules) << "the defaults of an empty store";
  EXPECT_FALSE(o.endClose || o.miniTray);
  o.recycle = false;
  o.previewFirst = false;
  o.miniTray = true;
  o.scopeRules = false;
  // With false and nullopt the scope switch and the scheme are left out of the store, even though
  // o.scopeRules differs from its default. The second write passes both, and only then do they
  // appear.
  ASSERT_TRUE(WriteFormOptions(o, false, std::nullopt).ok());
  EXPECT_FALSE(ReadDword(kScopeRules).has_value()) << "the scope switch was never touched";
  EXPECT_FALSE(ReadString(kCurrentTreeFile).has_value()) << "no scheme was chosen";
  ASSERT_TRUE(WriteFormOptions(o, true, u"/mine.xml").ok());
  const FormOptions back = ReadFormOptions();
  EXPECT_FALSE(back.recycle || back.previewFirst || back.scopeRules);
  EXPECT_TRUE(back.miniTray);
  EXPECT_EQ(ReadString(kCurrentTreeFile), u"/mine.xml");
  const DeleteNote note = NoteFor(back);
  EXPECT_TRUE(note.permanent && note.noPreview);
}

class LivePreviewJobsTest : public ::testing::Test {
 protected:
  // Polls at a time long past every rest until the computation is in (it ends within seconds;
  // the bound keeps a broken one from hanging the suite).
  static LivePreviewJobs::Update Settle(LivePreviewJobs& jobs,
                                        LivePreviewJobs::Clock::time_point at) {
    for (int i = 0; i < 60000; ++i) {
      const LivePreviewJobs::Update u = jobs.Poll(at);
      if (u == LivePreviewJobs::Update::kReady || u == LivePreviewJobs::Update::kNothingToPreview) {
        return u;
      }
      std::this_thread::sleep_for(2ms);
    }
    // This records the failure without ending the test; the kNone returned next makes the caller's
    // own check fail as well.
    ADD_FAILURE() << "the preview never came";
    return LivePreviewJobs::Update::kNone;
  }
  std::string Scheme() const { return std::string(DefaultSchemeBytes()); }
  test::TempDir dir;
};

TEST_F(LivePreviewJobsTest, waitsForTheEditsToRestAndCancelsWhatANewerEditMadeUseless) {
  test::MakeTree(dir.path(), {"P/a.obj", "P/c.cpp", "P/Debug/x.obj"});
  LivePreviewJobs jobs(test::SystemFileSystem());
  jobs.SetDirectories({dir / "P"});
  // Time is handed in, so the rest period passes by arithmetic and not by sleeping. Only the
  // computation itself takes real time.
  const auto t0 = LivePreviewJobs::Clock::time_point() + 1h;
  ASSERT_TRUE(jobs.SchemeChanged(Scheme(), true, t0));
  EXPECT_FALSE(jobs.SchemeChanged(Scheme(), true, t0)) << "nothing changed";
  EXPECT_EQ(jobs.Poll(t0 + 100ms), LivePreviewJobs::Update::kNone);
  EXPECT_EQ(jobs.started(), 0) << "the edits have not rested yet";
  EXPECT_TRUE(jobs.Busy());
  // A rest of exactly kRest is long enough, and this poll is what starts the computation.
  EXPECT_EQ(jobs.Poll(t0 + LivePreviewJobs::kRest), LivePreviewJobs::Update::kComputing);
  EXPECT_EQ(jobs.started(), 1);

  // Another edit: the first computation is of no use any more, done or not.
  const auto t1 = t0 + 1s;
  // The scheme text is the same as before; the changed flag alone makes this a new edit.
  ASSERT_TRUE(jobs.SchemeChanged(Scheme(), false, t1));
  EXPECT_EQ(jobs.Poll(t1 + LivePreviewJobs::kRest), LivePreviewJobs::Update::kComputing);
  EXPECT_EQ(jobs.cancelled(), 1);
  EXPECT_EQ(Settle(jobs, t1 + 1h), LivePreviewJobs::Update::kReady);
  // a.obj and Debug/x.obj count, c.cpp does not. The tree listed below is still complete, as a
  // preview deletes nothing.
  EXPECT_EQ(jobs.plan().totals.files, 2);
  EXPECT_FALSE(jobs.Busy());
  EXPECT_EQ(test::ListTree(dir.path()),
            (std::vector<std::string>{"P/", "P/Debug/", "P/Debug/x.obj", "P/a.obj", "P/c.cpp"}));
  // The cancelled computation may outlast the result that replaced it, so polling has to go on
  // after kReady until it has been joined.
  for (int i = 0; i < 60000 && jobs.NeedsPolling(); ++i) {
    jobs.Poll(t1 + 1h);
    std::this_thread::sleep_for(2ms);
  }
  EXPECT_FALSE(jobs.NeedsPolling()) << "the cancelled computation ended and was joined";
}

// SetDirectories() is never called. The edit is still accepted and waits out its rest, but the
// poll then answers without starting a computation.
TEST_F(LivePreviewJobsTest, nothingToPreviewWithoutFolders) {
  LivePreviewJobs jobs(test::SystemFileSystem());
  const auto t0 = LivePreviewJobs::Clock::time_point() + 1h;
  ASSERT_TRUE(jobs.SchemeChanged(Scheme(), true, t0));
  EXPECT_EQ(jobs.Poll(t0 + LivePreviewJobs::kRest), LivePreviewJobs::Update::kNothingToPreview);
  EXPECT_EQ(jobs.started(), 0);
  EXPECT_FALSE(jobs.NeedsPolling());
}

TEST(Catalogue, givesTheEnglishOfTheQtProgramsOwnCatalogue) {
  Catalogue c;
  c.Parse(test::ReadFile(std::string(TAMSOR_SOURCE_DIR) + "/res/i18n/tamsor_en.ts"));
  EXPECT_GT(c.size(), 100u);
  EXPECT_EQ(c.English(u"文件夹"), u"Folders");
  EXPECT_EQ(c.English(u"XML 文件 (*.xml);;所有文件 (*)"), u"XML files (*.xml);;All files (*)");
  // A text the catalogue does not hold comes back unchanged.
  EXPECT_EQ(c.English(u"no such text"), u"no such text");

  Catalogue small;
  // Of four messages one is kept. The unfinished and the empty translation are dropped, and the
  // repeated source does not replace the first one's text. Entities are decoded on both sides, so
  // the lookup uses plain "甲 & <乙>".
  small.Parse(R"(<TS><context><name>A</name>
    <message><source>甲 &amp; &lt;乙&gt;</source><translation>A &amp; &apos;B&apos;</translation></message>
    <message><source>丙</source><translation type="unfinished">C</translation></message>
    <message><source>丁</source><translation></translation></message>
    <message><source>甲 &amp; &lt;乙&gt;</source><translation>second</translation></message>
    </context></TS>)");
  EXPECT_EQ(small.size(), 1u);
  EXPECT_EQ(small.English(u"甲 & <乙>"), u"A & 'B'");
  EXPECT_EQ(small.English(u"丙"), u"丙") << "an unfinished translation is none";
}

}  // namespace
}  // namespace tamsor

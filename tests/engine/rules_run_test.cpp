// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
// Runs with the rules beyond the classic format: built-in schemes on a fixture of real-looking
// projects, whole-folder removal, keep rules and the age filter.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/clean_run.h"
#include "platform/text.h"
#include "scheme/builtin_schemes.h"
#include "scheme/scheme.h"
#include "tests/engine/row_sets.h"
#include "tests/support/classic_view.h"
#include "tests/support/fs_support.h"
#include "tests/support/test_support.h"

namespace tamsor {
namespace {

namespace fs = std::filesystem;

using Sink = test::RowSets;

// Projects with the intermediates of each toolchain and the look-alikes that must stay.
const std::vector<std::string> kProjects = {
    "vs/App.sln",
    "vs/App.vcxproj",
    "vs/Properties/app.manifest",
    "vs/Debug/a.obj",
    "vs/Debug/App.tlog/CL.read.1.tlog",
    "vs/Debug/App.exe",
    "vs/x64/Release/b.obj",
    "vs/x64/Release/App.iobj",
    "vs/models/cube.obj",
    "vs/tools/nasm.exe",
    "vs/data/1abc.pdb",
    "vs/.vs/App/v16/Browse.VC.db",
    "vs/ipch/x.ipch",
    "vs/setup.exe",
    "vs/App.vcxproj.user",
    "vs/App.sdf",
    "rs/Cargo.toml",
    "rs/Cargo.lock",
    "rs/target/debug/app",
    "rs/sub/target/notes.txt",
    "nd/package.json",
    "nd/package-lock.json",
    "nd/node_modules/x/i.js",
    "nd/dist/b.js",
    "py/pyproject.toml",
    "py/pkg/__pycache__/m.pyc",
    "py/pkg/m.py",
    "py/.venv/lib/x.pyc",
    "py/app.egg-info/PKG-INFO",
    "cm/CMakeLists.txt",
    "cm/build/CMakeCache.txt",
    "cm/build/CMakeFiles/x.o",
    "cm/src/a.c",
    "cm/src/b.o",
    "cm/out/notes.txt",
    "cm/make/Makefile",
    "cm/make/m.o",
    "dn/App.csproj",
    "dn/bin/Debug/App.dll",
    "dn/obj/x.cache",
    "dn2/bin/tool.sh",
    "jv/build.gradle.kts",
    "jv/build/classes/A.class",
    "jv/gradle/wrapper/gradle-wrapper.jar",
    "jv/.gradle/x",
    "mv/pom.xml",
    "mv/target/x.jar",
};

// What each preset removes from kProjects, in the form RowSets reports: a folder ends in '/'.
// vs/x64/Release/ is listed after its files because they leave it empty, while vs/Debug/ is
// missing because App.exe stays there. The union of these sets is also the expectation for the
// "all" preset, so a path added to kProjects that some scheme deletes needs an entry here.
const std::map<std::string, std::set<std::string>> kDeletedBy = {
    {"visual-studio",
     {"vs/Debug/a.obj", "vs/Debug/App.tlog/", "vs/x64/Release/b.obj", "vs/x64/Release/App.iobj",
      "vs/x64/Release/", "vs/.vs/", "vs/ipch/", "vs/App.sdf", "vs/App.vcxproj.user"}},
    {"cmake", {"cm/build/", "cm/make/m.o"}},
    {"rust", {"rs/target/"}},
    {"node", {"nd/node_modules/"}},
    {"python", {"py/pkg/__pycache__/", "py/app.egg-info/"}},
    {"dotnet", {"dn/bin/", "dn/obj/"}},
    {"jvm", {"jv/build/", "jv/.gradle/", "mv/target/"}},
};

// Gives each test a fresh copy of the project tree, so tests may delete from it for real. Tests
// that need more add to the tree before their run.
class RulesRun : public ::testing::Test {
 protected:
  void SetUp() override {
    // Has to come first: the two files written below are already in this list, and their content
    // replaces what the tree was made with.
    test::MakeTree(dir.path(), kProjects);
    // An out-of-source build: its cache names the sources' folder.
    test::WriteFile(
        dir / "cm/build/CMakeCache.txt",
        "# This is the CMakeCache file.\nCMAKE_HOME_DIRECTORY:INTERNAL=" + (dir / "cm") +
            "\nCMAKE_CACHEFILE_DIR:INTERNAL=" + (dir / "cm/build") + "\n");
    // With this content the project builds App.dll, the one file in dn/bin, so the folder can go
    // whole. A project file that can't be parsed would leave bin alone.
    test::WriteFile(dir / "dn/App.csproj", "<Project Sdk=\"Microsoft.NET.Sdk\"></Project>\n");
  }
  // Deletes permanently unless recycle is nonzero, and covers the whole temporary tree. Tests that
  // work on a part of it or with a scheme file change the returned request.
  CleanRequest Request(const std::string& preset, int recycle = 0) {
    CleanRequest r;
    r.dirs = {dir.path()};
    r.preset = preset;
    r.mode = recycle != 0 ? DeleteMode::kTrash : DeleteMode::kPermanent;
    return r;
  }
  test::ScopedConfigHome m_config;
  test::TempDir dir;
  // Takes its root from dir, so it must stay declared after it: members are built in the order of
  // declaration. RowSets cuts this root off each path.
  Sink sink{dir.path()};
};

// First each scheme is tried alone without deleting, then "all" runs for real on the same tree.
// The order can't be turned round, as the real run removes what the others expect to find.
TEST_F(RulesRun, eachBuiltinSchemeDeletesItsIntermediatesAndNothingElse) {
  std::set<std::string> all;
  for (const auto& [preset, expected] : kDeletedBy) {
    SCOPED_TRACE(preset);
    Sink s(dir.path());
    CleanRun run(test::SystemFileSystem());
    CleanRequest r = Request(preset);
    // Keeps the tree complete for the next preset in the loop.
    r.dryRun = true;
    run.ScanAndDelete(r, s);
    EXPECT_EQ(s.done, expected);
    EXPECT_TRUE(s.failed.empty());
    // Collects the expected paths, not the found ones, so a mistake of one scheme can't slip into
    // the expectation for "all".
    all.insert(expected.begin(), expected.end());
  }
  CleanRun run(test::SystemFileSystem());
  run.ScanAndDelete(Request("all"), sink);
  EXPECT_EQ(sink.done, all);
  // The virtual environment is the one thing reported as skipped. The other look-alikes that stay
  // get no row, which is why they are checked on disk below.
  EXPECT_EQ(sink.skipped, std::set<std::string>{"py/.venv/"});
  // What must stay did.
  for (const char* kept :
       {"vs/Properties/app.manifest", "vs/models/cube.obj", "vs/tools/nasm.exe", "vs/setup.exe",
        "vs/data/1abc.pdb", "vs/Debug/App.exe", "cm/src/b.o", "rs/Cargo.lock",
        "rs/sub/target/notes.txt", "nd/dist/b.js", "nd/package-lock.json", "py/.venv/lib/x.pyc",
        "cm/src/a.c", "dn2/bin/tool.sh", "jv/gradle/wrapper/gradle-wrapper.jar"}) {
    // The rows say what the run claims; these two checks ask the file system itself.
    EXPECT_TRUE(fs::exists(dir / kept)) << kept;
  }
  for (const std::string& gone : all) EXPECT_FALSE(fs::exists(dir / gone)) << gone;
}

// Written to a file and opened by a reader that knows only the classic attributes, no built-in
// scheme deletes anything it would not delete itself.
TEST_F(RulesRun, aClassicReaderOfABuiltinSchemeDeletesNothingMore) {
  for (const auto& [preset, expected] : kDeletedBy) {
    SCOPED_TRACE(preset);
    // Lies in the scanned folder, so the scheme file is itself part of the tree the run walks.
    const std::string file = dir / (preset + ".xml");
    // Written out, reduced to what the classic format knows, and written again, so that the run
    // below reads from disk what an older reader would make of the scheme.
    test::WriteFile(file,
                    WriteScheme(test::ClassicView(WriteScheme(*BuiltinSchemeByName(preset)))));
    Sink classic(dir.path());
    CleanRun run(test::SystemFileSystem());
    CleanRequest r = Request("");
    r.scheme = file;
    r.dryRun = true;
    run.ScanAndDelete(r, classic);
    // Each path, or a folder above it that goes whole.
    for (const std::string& path : classic.done) {
      // Looks for the path itself and then for each folder above it. For rs/target/debug/app it
      // tries that path, then rs/target/debug/, then rs/target/, which is in the rust set, and
      // stops. The first try takes the path as it is; later ones end just after a slash, because
      // folders are stored with one. The test for end == 0 matters: end - 1 would wrap round,
      // rfind would start from the end again, and the loop would not finish.
      bool covered = false;
      for (std::size_t end = path.size(); !covered && end != std::string::npos;
           end = end == 0 ? std::string::npos : path.rfind('/', end - 1)) {
        covered = expected.count(path.substr(0, end == path.size() ? end : end + 1)) > 0;
      }
      // One direction alone is checked: the classic reading may delete less than the scheme, but
      // not more.
      EXPECT_TRUE(covered) << path;
    }
  }
}

// The four paths below are also in the list of files the "all" preset must keep, so the two tests
// together fix the difference between the formats. Other paths the classic scheme deletes are not
// compared.
TEST_F(RulesRun, theClassicSchemeStillDeletesWhatItAlwaysDid) {
  CleanRun run(test::SystemFileSystem());
  CleanRequest r = Request("classic");
  r.dryRun = true;
  run.ScanAndDelete(r, sink);
  // Nested rules apply everywhere in the classic format: the look-alikes go too.
  for (const char* classic :
       {"vs/models/cube.obj", "vs/data/1abc.pdb", "vs/setup.exe", "vs/Properties/app.manifest"}) {
    EXPECT_TRUE(sink.done.count(classic)) << classic;
  }
}

// A guard is met by another entry, never by the folder itself.
TEST_F(RulesRun, aFolderIsNoMarkerOfItsOwn) {
  // In g the pattern target* can match nothing but the folder target; in h it also matches
  // target.lock.
  test::MakeTree(dir.path(), {"g/target/x", "h/target/y", "h/target.lock"});
  const std::string file = dir / "s.xml";
  test::WriteFile(file, R"(<root name="s" scoped="1" image="0">
    <item name="target" image="0" whole="1" checked="1" guard="beside:target*"/></root>)");
  CleanRun run(test::SystemFileSystem());
  CleanRequest r = Request("");
  r.scheme = file;
  // Lists the two folders instead of the root, which leaves the fixture's own target folders out
  // of this run.
  r.dirs = {dir / "g", dir / "h"};
  run.ScanAndDelete(r, sink);
  EXPECT_TRUE(fs::exists(dir / "g/target/x"));
  EXPECT_FALSE(fs::exists(dir / "h/target"));
}

// A rule with a guard that is none acts on nothing, and the run says so.
TEST_F(RulesRun, aBadGuardIsSaidAndRemovesNothing) {
  const std::string file = dir / "s.xml";
  // "near" is no kind of guard. Cargo.toml does lie beside rs/target, so a reader that took the
  // word for "beside", or ignored the guard, would delete the folder and fail the last check.
  test::WriteFile(file, R"(<root name="s" scoped="1" image="0">
    <item name="target" image="0" whole="1" checked="1" guard="near:Cargo.toml"/></root>)");
  // RowSets records log rows but no warnings, so this sink adds them and inherits the rest, the
  // constructor included.
  struct Warnings : Sink {
    using Sink::Sink;
    void OnWarning(const Reason& w) override { warnings.push_back(test::EnglishReason(w)); }
    std::vector<std::string> warnings;
  } warned(dir.path());
  CleanRun run(test::SystemFileSystem());
  CleanRequest r = Request("");
  r.scheme = file;
  run.ScanAndDelete(r, warned);
  // One warning for the rule, although the tree has three folders called target.
  ASSERT_EQ(warned.warnings.size(), 1U);
  EXPECT_NE(warned.warnings[0].find("the rule target has a guard that is none"), std::string::npos);
  EXPECT_TRUE(fs::exists(dir / "rs/target/debug/app"));
}

// What a folder removed whole frees counts each file once however many names it has inside
// (cargo hard-links its programs), and nothing of a file that keeps a name outside it.
TEST(RulesRunSizes, aFolderCountsEachFileOnceAndOnlyWhatItFrees) {
  test::ScopedConfigHome config;
  test::TempDir dir;
  // The two paths ending in '/' are folders that must exist before the hard links can be made in
  // them.
  test::MakeTree(dir.path(), {"rs/Cargo.toml", "rs/target/debug/deps/", "rs/keep/"});
  test::WriteFile(dir / "rs/target/debug/app", std::string(20000, 'a'));
  test::WriteFile(dir / "rs/target/debug/shared", std::string(50000, 's'));
  ASSERT_EQ(::link((dir / "rs/target/debug/app").c_str(),
                   (dir / "rs/target/debug/deps/app-1f2e").c_str()),
            0);
  ASSERT_EQ(::link((dir / "rs/target/debug/shared").c_str(), (dir / "rs/keep/shared").c_str()), 0);
  // The expected size comes from the file system, as the space a file takes depends on its block
  // size. With blocks of 4096 bytes, 20000 bytes take five blocks, or 20480 bytes, and st_blocks
  // says 40.
  struct stat app {};
  ASSERT_EQ(::stat((dir / "rs/target/debug/app").c_str(), &app), 0);
  // With more than one job the names of one file may be met by different workers, and the sum has
  // to come out the same.
  for (int jobs : {1, 4}) {
    SCOPED_TRACE(jobs);
    CleanRequest request;
    request.dirs = {dir.path()};
    request.preset = "rust";
    request.dryRun = true;
    request.jobs = jobs;
    test::RowSets rows(dir.path());
    CleanRun(test::SystemFileSystem()).ScanAndDelete(request, rows);
    // An ASSERT, so that front() below is not called on an empty list.
    ASSERT_EQ(rows.done, std::set<std::string>{"rs/target/"});
    // st_blocks counts units of 512 bytes. The folders' own blocks are not part of the figure.
    EXPECT_EQ(rows.rows.front().bytes, static_cast<long long>(app.st_blocks) * 512);
  }
}

// One link points to a folder and one to a file, both outside the tree. The links must go with
// node_modules and their targets must stay.
TEST_F(RulesRun, wholeFolderRowCountsItsFilesAndNeverFollowsALinkInside) {
  test::TempDir outside;
  test::MakeTree(outside.path(), {"precious.obj", "sub/also.obj"});
  test::MakeTree(dir.path(), {"nd/node_modules/link -> " + outside.path(),
                              "nd/node_modules/file.lnk -> " + (outside / "precious.obj")});
  CleanRun run(test::SystemFileSystem());
  run.ScanAndDelete(Request("node"), sink);
  EXPECT_FALSE(fs::exists(dir / "nd/node_modules"));
  EXPECT_EQ(test::ListTree(outside.path()),
            (std::vector<std::string>{"precious.obj", "sub/", "sub/also.obj"}));
  // Finds the row of the folder removed whole: that is the one with a count of contained files
  // that is not negative.
  const auto row = std::find_if(sink.rows.begin(), sink.rows.end(),
                                [](const LogRow& r) { return r.contained >= 0; });
  ASSERT_NE(row, sink.rows.end());
  EXPECT_EQ(row->contained, 3);  // i.js and the two links
  EXPECT_EQ(row->outcome, kOutcomeSucceeded);
  EXPECT_EQ(run.Stats().folders, 1);
}

// The nonzero second argument of Request selects the trash. The folder must arrive under its own
// name with its inner paths intact, and with a single info file, so it can be restored as one
// item.
TEST_F(RulesRun, wholeFolderGoesIntoTheTrashInOneMove) {
  CleanRun run(test::SystemFileSystem());
  CleanRequest r = Request("rust", 1);
  r.historyPath = dir / "history.sqlite3";
  run.ScanAndDelete(r, sink);
  EXPECT_FALSE(fs::exists(dir / "rs/target"));
  const std::string trash = std::string(std::getenv("XDG_DATA_HOME")) + "/Trash";
  EXPECT_TRUE(fs::exists(trash + "/files/target/debug/app"));
  EXPECT_TRUE(fs::exists(trash + "/info/target.trashinfo"));
}

// Swapped for a link between the last look and the move: the link goes back where it was and
// the row says the folder was not moved.
TEST_F(RulesRun, aFolderSwappedForALinkAsItMovesIsPutBackAndSaid) {
  test::TempDir outside;
  test::MakeTree(outside.path(), {"keep.obj"});
  test::FaultyFileSystem faulty;
  // The callback runs right before target is renamed, after the run has finished its own checks,
  // which is a moment a test could not hit by timing. It sets the real folder aside under another
  // name, so its content can be checked afterwards, and puts the link in its place.
  faulty.BeforeRename("target", [&] {
    fs::rename(dir / "rs/target", dir / "rs/target.real");
    fs::create_directory_symlink(outside.path(), dir / "rs/target");
  });
  const std::string trash = std::string(std::getenv("XDG_DATA_HOME")) + "/Trash";
  // Compared with the listing at the end, so neither the link nor an info file may be left behind
  // in the trash.
  const std::vector<std::string> trashBefore = test::ListTree(trash);
  CleanRun run(faulty);
  CleanRequest r = Request("rust", 1);
  r.historyPath = dir / "history.sqlite3";
  run.ScanAndDelete(r, sink);
  EXPECT_EQ(sink.failed, std::set<std::string>{"rs/target/"});
  EXPECT_TRUE(sink.done.empty());
  ASSERT_EQ(sink.rows.size(), 1U);
  EXPECT_NE(test::EnglishReason(sink.rows[0].reason).find("put back where it was"),
            std::string::npos)
      << test::EnglishReason(sink.rows[0].reason);
  EXPECT_TRUE(fs::is_symlink(dir / "rs/target"));
  EXPECT_TRUE(fs::exists(dir / "rs/target.real/debug/app"));
  EXPECT_EQ(test::ListTree(outside.path()), std::vector<std::string>{"keep.obj"});
  EXPECT_EQ(test::ListTree(trash), trashBefore);
}

// Here the swap happens between preview and run, early enough for the check before the removal to
// see it. The folder is therefore skipped, whereas a swap during the move is reported as failed.
TEST_F(RulesRun, aFolderSwappedForALinkAfterThePreviewIsLeftAlone) {
  test::TempDir outside;
  // Has the same debug/app as the planned folder, so a check that merely looked for the expected
  // file through the link would be fooled.
  test::MakeTree(outside.path(), {"debug/app", "keep.obj"});
  CleanRun run(test::SystemFileSystem());
  CleanPlan plan;
  plan = run.Preview(Request("rust"), sink);
  ASSERT_EQ(plan.entries.size(), 1U);
  EXPECT_EQ(plan.entries[0].contained, 1);
  fs::remove_all(dir / "rs/target");
  fs::create_directory_symlink(outside.path(), dir / "rs/target");
  // A second sink, because the first one already holds the rows of the preview.
  Sink after(dir.path());
  run.RunPlan(plan, Request("rust"), after);
  EXPECT_EQ(after.skipped, std::set<std::string>{"rs/target/"});
  EXPECT_EQ(test::ListTree(outside.path()),
            (std::vector<std::string>{"debug/", "debug/app", "keep.obj"}));
  EXPECT_TRUE(fs::is_symlink(dir / "rs/target"));
}

// Three places for a marker are tried: in a folder that is walked, deep inside a folder that would
// go whole, and in a listed directory itself.
TEST_F(RulesRun, keepMarkersAndExcludesLeaveThingsAlone) {
  test::MakeTree(dir.path(), {"vs/Debug/.tamsorkeep", "nd/node_modules/y/.tamsorkeep",
                              "cm/third_party/lib.o", "cm/src/gen/c.o"});
  CleanRun run(test::SystemFileSystem());
  CleanRequest r = Request("all");
  // One exclude is a path pattern, the other a bare name.
  r.excludes = {"cm/third_party/**", "gen"};
  run.ScanAndDelete(r, sink);
  EXPECT_TRUE(fs::exists(dir / "vs/Debug/a.obj"));
  EXPECT_TRUE(sink.skipped.count("vs/Debug/"));
  // A marker deep inside stops the whole removal: the folder is walked, the marked part kept.
  EXPECT_TRUE(fs::exists(dir / "nd/node_modules/y/.tamsorkeep"));
  // The skipped row names the marked folder y, not node_modules above it.
  EXPECT_TRUE(sink.skipped.count("nd/node_modules/y/"));
  EXPECT_TRUE(fs::exists(dir / "cm/third_party/lib.o"));
  // A listed directory holding a marker is left alone as a whole.
  test::MakeTree(dir.path(), {"cm/.tamsorkeep", "cm/make/d.o"});
  Sink again(dir.path());
  CleanRun second(test::SystemFileSystem());
  CleanRequest listed = Request("all");
  listed.dirs = {dir / "cm"};
  second.ScanAndDelete(listed, again);
  EXPECT_EQ(again.skipped, std::set<std::string>{"cm/"});
  EXPECT_TRUE(fs::exists(dir / "cm/make/d.o"));
  EXPECT_TRUE(fs::exists(dir / "cm/src/gen/c.o"));
  // Gone since the first run. It shows that an object file in cm/make is deleted when there is no
  // marker, so d.o owes its survival to the marker.
  EXPECT_FALSE(fs::exists(dir / "cm/make/m.o"));
}

TEST_F(RulesRun, projectsChangedLatelyAreLeftAlone) {
  // Everything old, then one file in rs made recent.
  const std::time_t old = std::time(nullptr) - 40 * 86400;
  for (const auto& e : fs::recursive_directory_iterator(dir.path())) {
    const struct timespec times[2] = {{old, 0}, {old, 0}};
    ::utimensat(AT_FDCWD, e.path().c_str(), times, AT_SYMLINK_NOFOLLOW);
  }
  // UTIME_NOW in the nanosecond field makes the call use the current time and ignore the seconds.
  // This has to follow the loop, which would set the file back to the old time.
  const struct timespec now[2] = {{0, UTIME_NOW}, {0, UTIME_NOW}};
  ::utimensat(AT_FDCWD, (dir / "rs/sub/target/notes.txt").c_str(), now, 0);
  CleanRun run(test::SystemFileSystem());
  CleanRequest r = Request("all");
  r.olderThanDays = 30;
  run.ScanAndDelete(r, sink);
  // The recent file lies in rs/sub/target, not in rs/target, yet the whole of rs is held back: the
  // age is judged for the project, not for the folder to be removed.
  EXPECT_TRUE(sink.skipped.count("rs/"));
  EXPECT_TRUE(fs::exists(dir / "rs/target/debug/app"));
  // A project with nothing recent in it is still cleaned in the same run, so one fresh project
  // does not hold back its neighbours.
  EXPECT_FALSE(fs::exists(dir / "nd/node_modules"));
}

}  // namespace
}  // namespace tamsor

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/trash.h"
#include "platform/trash_freedesktop.h"
#include "tests/support/fs_support.h"
#include "tests/support/test_support.h"

namespace tamsor {
namespace {

namespace fs = std::filesystem;

std::string HomeTrash() {
  return HomeTrashPath();
}

// Moves dir/name into the trash through a handle on dir.
Status Trash(TrashCan& can, const std::string& dir, const std::string& name,
             TrashedEntry* out = nullptr) {
  TrashedEntry ignored;
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  EXPECT_GE(fd, 0) << dir;
  // MoveAt gets a real entry to fill in even when the caller does not want one.
  Status s = can.MoveAt(fd, dir, name.c_str(), out ? out : &ignored);
  ::close(fd);
  return s;
}

// An entry's file and its info file share one name: files/NAME goes with info/NAME.trashinfo.
std::string InfoOf(const TrashedEntry& e) {
  return test::ReadFile(e.trashDir + "/info/" + e.name + ".trashinfo");
}

std::string PathLine(const std::string& info) {
  // The newline in the pattern ties the match to the start of a line, so "Path=" inside another
  // value is not taken.
  const std::size_t at = info.find("\nPath=");
  if (at == std::string::npos) return "";
  const std::size_t from = at + 6;
  // For "[Trash Info]\nPath=/a\nDeletionDate=" the match is at 12, the value starts at 18 and the
  // next newline is at 20, which gives "/a". With no newline after it, the value runs to the end
  // of the text.
  return info.substr(from, info.find('\n', from) - from);
}

// "YYYY-MM-DDThh:mm:ss"
bool IsLocalDate(const std::string& d) {
  // A "d" stands for one digit, and other characters must match as they are. This checks the shape
  // and not the calendar: 2024-99-99T99:99:99 passes too.
  const std::string shape = "dddd-dd-ddTdd:dd:dd";
  if (d.size() != shape.size()) return false;
  for (std::size_t i = 0; i < d.size(); ++i) {
    // The cast is needed because isdigit is undefined for negative values, which a plain char can
    // hold.
    if (shape[i] == 'd' ? !std::isdigit(static_cast<unsigned char>(d[i])) : d[i] != shape[i])
      return false;
  }
  return true;
}

TEST(Trash, infoFileIsWrittenBeforeTheMoveAndNamesTheOriginalPlace) {
  test::TempDir dir;
  // Names that must survive the percent-encoding: other trash programs decode them.
  const std::vector<std::string> names = {"plain.obj", "with space.obj", "100%.obj",
                                          "中文.obj",  "new\nline.obj",  "bad\xFF\xFE.obj"};
  // The tag comes back in the last line of each info file, checked below.
  TrashCan can(test::SystemFileSystem(), "tag0");
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    test::WriteFile(dir / name, "x");
    TrashedEntry e;
    ASSERT_TRUE(Trash(can, dir.path(), name, &e).ok());
    EXPECT_FALSE(fs::exists(dir / name));
    EXPECT_EQ(e.trashDir, HomeTrash());
    EXPECT_EQ(e.originalPath, dir / name);
    EXPECT_EQ(test::ReadFile(e.trashDir + "/files/" + e.name), "x");
    const std::string info = InfoOf(e);
    const std::string path = PathLine(info);
    // A raw space, newline or non-ASCII byte in the value would be found here. Percent signs are
    // allowed because they start the escapes.
    EXPECT_EQ(path.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                     "0123456789/%._~-"),
              std::string::npos)
        << info;
    // Built around the value just parsed, this pins the order of the first lines and leaves
    // nothing between them.
    const std::string head = "[Trash Info]\nPath=" + path + "\nDeletionDate=";
    ASSERT_EQ(info.substr(0, head.size()), head) << info;
    // The date is 19 characters long, and the next check shows that the run line is all that
    // follows it.
    EXPECT_TRUE(IsLocalDate(info.substr(head.size(), 19))) << info;
    EXPECT_EQ(info.substr(head.size() + 19), "\nX-Tamsor-Run=tag0\n") << info;
    std::string decoded;
    // Looking well formed is not enough: decoding has to return the original bytes, including the
    // invalid UTF-8 of the last name and the literal percent sign of "100%.obj".
    ASSERT_TRUE(DecodeTrashPath(PathLine(info), &decoded));
    EXPECT_EQ(decoded, dir / name);
  }
}

TEST(Trash, repeatedNamesGetFreeNamesAcrossRuns) {
  test::TempDir dir;
  std::set<std::string> taken;
  for (int run = 0; run < 3; ++run) {
    // A new TrashCan for each run knows nothing of the names given before, so it has to find them
    // taken in the trash itself. The set outlives the runs and catches a repeat between them.
    TrashCan can(test::SystemFileSystem());
    for (int i = 0; i < 40; ++i) {
      // Each file gets a folder of its own, so that the same name can be trashed 3 x 40 = 120
      // times.
      const std::string sub = dir / ("p" + std::to_string(run) + "_" + std::to_string(i));
      test::MakeTree(sub, {"vc60.idb"});
      TrashedEntry e;
      ASSERT_TRUE(Trash(can, sub, "vc60.idb", &e).ok());
      EXPECT_TRUE(taken.insert(e.name).second) << e.name << " given twice";
      EXPECT_EQ(test::ReadFile(e.trashDir + "/files/" + e.name), "content of vc60.idb");
    }
  }
  // The first entry keeps its plain name and later ones are numbered from 2. This relies on no
  // vc60.idb being in the home trash beforehand.
  EXPECT_TRUE(taken.count("vc60.idb"));
  EXPECT_TRUE(taken.count("vc60.idb.2"));

  // A name at the file system's limit is shortened so that its info file fits too.
  const std::string longName = std::string(250, 'n') + ".obj";
  // The name is 254 bytes and fits by itself, but with the info file's suffix it would need 264,
  // over the limit of 255.
  test::WriteFile(dir / longName, "long");
  TrashCan can(test::SystemFileSystem());
  TrashedEntry e;
  ASSERT_TRUE(Trash(can, dir.path(), longName, &e).ok());
  // ".trashinfo" is 10 bytes long.
  EXPECT_LE(e.name.size() + 10, 255u);
  EXPECT_EQ(test::ReadFile(e.trashDir + "/files/" + e.name), "long");
}

TEST(Trash, folderSizesAreCachedForOtherTrashProgramsAndDroppedWhenTheyLeave) {
  test::TempDir dir;
  test::MakeTree(dir.path(), {"Debug x/a.obj", "Debug x/sub/b.pch", "lone.obj"});
  test::WriteFile(dir / "Debug x/big.pch", std::string(100000, 'p'));
  TrashCan can(test::SystemFileSystem(), "tag1");
  TrashedEntry folder;
  TrashedEntry file;
  ASSERT_TRUE(Trash(can, dir.path(), "Debug x", &folder).ok());
  ASSERT_TRUE(Trash(can, dir.path(), "lone.obj", &file).ok());
  const std::string cache = HomeTrash() + "/directorysizes";
  // Another program's line, which stays as it was.
  test::WriteFile(cache, "8192 1600000000 theirs%20dir\n");
  ASSERT_TRUE(can.WriteDirectorySizes().ok());

  const std::string stored = folder.trashDir + "/files/" + folder.name;
  struct stat info {};
  // The line carries the modification time of the info file, not that of the folder.
  ASSERT_EQ(::stat((folder.trashDir + "/info/" + folder.name + ".trashinfo").c_str(), &info), 0);
  // Size on disk, time and percent-encoded name, with a space between them: the space in "Debug x"
  // must be escaped or it would read as another field.
  const std::string ours = std::to_string(test::DiskUsage(stored)) + " " +
                           std::to_string(static_cast<long long>(info.st_mtime)) + " " +
                           EncodeTrashPath(folder.name) + "\n";
  std::string text = test::ReadFile(cache);
  EXPECT_NE(text.find("8192 1600000000 theirs%20dir\n"), std::string::npos) << text;
  EXPECT_NE(text.find(ours), std::string::npos) << text;
  EXPECT_EQ(text.find(file.name), std::string::npos) << "files are not cached: " << text;
  // Names starting with "directorysizes." would be leftovers of rewriting the cache.
  for (const auto& e : fs::directory_iterator(HomeTrash())) {
    EXPECT_FALSE(e.path().filename().string().starts_with("directorysizes.")) << e.path();
  }

  auto bin = OpenTrashBin(test::SystemFileSystem());
  ASSERT_TRUE(bin.ok());
  // The bin has to report the same size that the cache line holds.
  EXPECT_EQ(bin.value()->SizeOf(folder), test::DiskUsage(stored));
  ASSERT_TRUE(bin.value()->Purge(folder, "tag1").ok());
  // The cache is read after this call, which ends a batch of removals.
  ASSERT_TRUE(bin.value()->FinishRemovals().ok());
  text = test::ReadFile(cache);
  EXPECT_EQ(text.find(ours), std::string::npos) << text;
  EXPECT_NE(text.find("8192 1600000000 theirs%20dir\n"), std::string::npos) << text;

  // A folder put back leaves the cache as one emptied does.
  test::MakeTree(dir.path(), {"Release/c.obj"});
  TrashedEntry again;
  // Trashed after the bin was opened, so Restore below has to cope with an entry that is newer
  // than the bin.
  ASSERT_TRUE(Trash(can, dir.path(), "Release", &again).ok());
  ASSERT_TRUE(can.WriteDirectorySizes().ok());
  // Size and time are left out, so the line is recognised by its end. The leading space keeps a
  // longer name that ends the same way from matching.
  const std::string line = " " + EncodeTrashPath(again.name) + "\n";
  // Without this check, the line's absence after the restore would prove nothing.
  ASSERT_NE(test::ReadFile(cache).find(line), std::string::npos);
  Status why;
  ASSERT_EQ(bin.value()->Restore(again, "tag1", &why, nullptr), RestoreOutcome::kRestored)
      << why.message();
  ASSERT_TRUE(bin.value()->FinishRemovals().ok());
  EXPECT_EQ(test::ReadFile(cache).find(line), std::string::npos);
  EXPECT_TRUE(fs::exists(dir / "Release/c.obj"));
}

TEST(Trash, failuresLeaveTheFileAndNoInfoFile) {
  struct Case {
    const char* what;
    // A plain function pointer is enough, since the lambdas in the table capture nothing.
    void (*arm)(test::FaultyFileSystem&);
  };
  const Case cases[] = {
      {"disk full while the info file is written",
       [](test::FaultyFileSystem& f) { f.FailWrites(ENOSPC); }},
      {"the move refused", [](test::FaultyFileSystem& f) { f.FailRename("keep.obj", EACCES); }},
      {"another file system", [](test::FaultyFileSystem& f) { f.FailRename("keep.obj", EXDEV); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir dir;
    test::MakeTree(dir.path(), {"keep.obj"});
    // Made anew for each case, so a fault armed for one does not reach the next.
    test::FaultyFileSystem faulty;
    c.arm(faulty);
    TrashCan can(faulty);
    const Status s = Trash(can, dir.path(), "keep.obj");
    EXPECT_FALSE(s.ok());
    EXPECT_FALSE(s.message().empty());
    EXPECT_EQ(test::ReadFile(dir / "keep.obj"), "content of keep.obj");
    // The info file is written before the move, so a refused move has to take it away again;
    // otherwise the trash would list an entry that has no file.
    EXPECT_FALSE(fs::exists(HomeTrash() + "/info/keep.obj.trashinfo"));
  }
}

TEST(Trash, twoRunsTrashingTheSameNamesAtOnce) {
  constexpr int kFiles = 300;
  test::TempDir dir;
  for (int t = 0; t < 2; ++t)
    for (int i = 0; i < kFiles; ++i)
      test::MakeTree(dir / ("t" + std::to_string(t) + "/" + std::to_string(i)), {"BuildLog.htm"});
  std::vector<TrashedEntry> moved[2];
  std::vector<std::thread> threads;
  for (int t = 0; t < 2; ++t) {
    // t is captured by value because the loop goes on changing it while the threads run. Each
    // thread appends to its own list, so no lock is needed.
    threads.emplace_back([&, t] {
      // Each thread has its own TrashCan, as two separate runs would, and both compete for names
      // in the same home trash.
      TrashCan can(test::SystemFileSystem());
      for (int i = 0; i < kFiles; ++i) {
        TrashedEntry e;
        const std::string sub = dir / ("t" + std::to_string(t) + "/" + std::to_string(i));
        // Failures are left out here and show up below as a list shorter than kFiles.
        if (Trash(can, sub, "BuildLog.htm", &e).ok()) moved[t].push_back(e);
      }
    });
  }
  // Joined before the lists are read, since nothing else guards them.
  for (std::thread& t : threads) t.join();
  std::set<std::string> names;
  for (const auto& list : moved) {
    EXPECT_EQ(list.size(), static_cast<std::size_t>(kFiles));
    for (const TrashedEntry& e : list) {
      EXPECT_TRUE(names.insert(e.name).second) << e.name;
      std::string decoded;
      ASSERT_TRUE(DecodeTrashPath(PathLine(InfoOf(e)), &decoded));
      // Unique names are not enough: if both threads wrote the same info file, one entry would
      // point to the other's original place.
      EXPECT_EQ(decoded, e.originalPath) << "the info file of " << e.name << " names another file";
    }
  }
}

TEST(Trash, trashFoldersAreRecognised) {
  const std::string home = HomeTrash();
  // Made first, so that the checks below run with a home trash that exists.
  fs::create_directories(home);
  FileSystem& real = test::SystemFileSystem();
  EXPECT_TRUE(TrashCan::PathInTrash(real, home));
  EXPECT_TRUE(TrashCan::PathInTrash(real, home + "/files/x"));
  // Trash folders on other disks are recognised by name: ".Trash", or ".Trash-" with a number. A
  // plain "Trash" or the suffix "-x" does not count.
  EXPECT_TRUE(TrashCan::PathInTrash(real, "/media/usb/.Trash-1000/files/Debug"));
  EXPECT_TRUE(TrashCan::PathInTrash(real, "/media/usb/.Trash/1000"));
  EXPECT_FALSE(TrashCan::PathInTrash(real, "/src/Trash/Debug"));
  EXPECT_FALSE(TrashCan::PathInTrash(real, "/src/.Trash-x/Debug"));

  test::TempDir dir;
  test::MakeTree(dir.path(), {"Trash/", ".Trash-0/", "Trashy/"});
  const int fd = ::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY);
  EXPECT_FALSE(TrashCan::IsTrashFolderAt(real, fd, "Trash")) << "only the home trash itself";
  EXPECT_TRUE(TrashCan::IsTrashFolderAt(real, fd, ".Trash-0"));
  EXPECT_FALSE(TrashCan::IsTrashFolderAt(real, fd, "Trashy"));
  ::close(fd);
  // The home trash's parent folder, where the same name "Trash" that was refused above has to be
  // accepted: the place decides, not the name.
  const std::string data = fs::path(home).parent_path();
  const int dataFd = ::open(data.c_str(), O_RDONLY | O_DIRECTORY);
  EXPECT_TRUE(TrashCan::IsTrashFolderAt(real, dataFd, "Trash"));
  ::close(dataFd);

  // Nothing is trashed out of a trash folder: its info file would be orphaned.
  test::MakeTree(home + "/files", {"old.obj"});
  TrashCan can(test::SystemFileSystem());
  EXPECT_FALSE(Trash(can, home + "/files", "old.obj").ok());
  EXPECT_TRUE(fs::exists(home + "/files/old.obj"));
}

TEST(Trash, restorePutsBackWithoutReplacing) {
  test::TempDir dir;
  test::MakeTree(dir.path(), {"a/b/x.obj", "a/y.obj"});
  TrashCan can(test::SystemFileSystem(), "run1");
  TrashedEntry x;
  TrashedEntry y;
  ASSERT_TRUE(Trash(can, dir / "a/b", "x.obj", &x).ok());
  ASSERT_TRUE(Trash(can, dir / "a", "y.obj", &y).ok());
  // Removes the folder that x came from and puts a new file where y was, one obstacle for each
  // restore.
  fs::remove_all(dir / "a/b");
  test::WriteFile(dir / "a/y.obj", "new work");

  Status why;
  // The wrong tag must also leave the entry alone, since the next call restores it with the right
  // one.
  EXPECT_EQ(RestoreEntry(test::SystemFileSystem(), x, "other-run", &why),
            RestoreOutcome::kNotInTrash)
      << "an entry of another run is never taken for ours";
  EXPECT_EQ(RestoreEntry(test::SystemFileSystem(), x, "run1", &why), RestoreOutcome::kRestored);
  EXPECT_EQ(test::ReadFile(dir / "a/b/x.obj"), "content of a/b/x.obj")
      << "the folder is made again";
  EXPECT_FALSE(fs::exists(x.trashDir + "/info/" + x.name + ".trashinfo"));

  // The original place is occupied: the new file keeps its content and the trashed one stays in
  // the trash.
  EXPECT_EQ(RestoreEntry(test::SystemFileSystem(), y, "run1", &why), RestoreOutcome::kFailed);
  EXPECT_NE(why.message().find("taken"), std::string::npos) << why.message();
  EXPECT_EQ(test::ReadFile(dir / "a/y.obj"), "new work");
  EXPECT_TRUE(fs::exists(y.trashDir + "/files/" + y.name));
  // An entry already restored is reported as no longer there, which is a different outcome from a
  // failed restore.
  EXPECT_EQ(RestoreEntry(test::SystemFileSystem(), x, "run1", &why), RestoreOutcome::kNotInTrash);
}

// Counts the descriptors it hands out and those closed again.
class CountingFileSystem : public FileSystemWrapper {
 public:
  CountingFileSystem() : FileSystemWrapper(test::SystemFileSystem()) {}
  Status OpenDirectoryAt(int dirfd, const char* name, Handle* dir) override {
    return Count(FileSystemWrapper::OpenDirectoryAt(dirfd, name, dir));
  }
  Status Duplicate(int fd, Handle* copy) override {
    return Count(FileSystemWrapper::Duplicate(fd, copy));
  }
  Status OpenFileAt(int dirfd, const char* name, int flags, mode_t mode, Handle* file) override {
    return Count(FileSystemWrapper::OpenFileAt(dirfd, name, flags, mode, file));
  }
  Status OpenDirectoryByPath(const char* path, Handle* dir) override {
    return Count(FileSystemWrapper::OpenDirectoryByPath(path, dir));
  }
  Status Close(int fd) override {
    // Counted whether or not the close succeeds.
    ++closed;
    return FileSystemWrapper::Close(fd);
  }
  int opened = 0;
  int closed = 0;

 private:
  Status Count(Status s) {
    // A failed open hands out no descriptor; counting it would leave the two totals unequal with
    // nothing left open.
    if (s.ok()) ++opened;
    return s;
  }
};

TEST(Trash, everyHandleOpenedOnTheWayIsClosedAgain) {
  test::TempDir dir;
  test::MakeTree(dir.path(), {"a/b/x.obj", "a/y.obj"});
  CountingFileSystem counting;
  {
    // The inner block ends the life of the TrashCan and of the handle before the totals are
    // compared.
    TrashCan can(counting, "count1");
    Handle a;
    ASSERT_TRUE(counting.OpenDirectoryAt(AT_FDCWD, (dir / "a").c_str(), &a).ok());
    TrashedEntry b;
    TrashedEntry y;
    // One entry is a folder and one a single file, so that both kinds are covered.
    ASSERT_TRUE(can.MoveAt(a.get(), dir / "a", "b", &b).ok());
    ASSERT_TRUE(can.MoveAt(a.get(), dir / "a", "y.obj", &y).ok());
    std::set<std::string> tagged;
    ASSERT_TRUE(FindTaggedEntries(counting, b.trashDir, "count1", [&](const TrashedEntry& e) {
                  tagged.insert(e.originalPath);
                }).ok());
    EXPECT_EQ(tagged, (std::set<std::string>{b.originalPath, y.originalPath}));
    Status why;
    EXPECT_EQ(RestoreEntry(counting, b, "count1", &why), RestoreOutcome::kRestored)
        << why.message();
    // y is still in the trash at this point, and its info file has to survive this call for the
    // restore below to work.
    RemoveEmptyInfoFiles(counting, b.trashDir, 0);
    EXPECT_EQ(RestoreEntry(counting, y, "count1", &why), RestoreOutcome::kRestored)
        << why.message();
  }
  EXPECT_EQ(test::ListTree(dir.path()),
            (std::vector<std::string>{"a/", "a/b/", "a/b/x.obj", "a/y.obj"}));
  // Guards against an empty success: if the calls went past the counter, zero would equal zero
  // below.
  EXPECT_GT(counting.opened, 5);
  EXPECT_EQ(counting.closed, counting.opened);
}

// A small tmpfs mounted for the test; skipped where mounting is not permitted.
class Mounted {
 public:
  explicit Mounted(const std::string& options) {
    if (::mount("tamsor-test", m_dir.path().c_str(), "tmpfs", 0, options.c_str()) == 0) {
      m_mounted = true;
    } else {
      // Kept at once, because later calls may overwrite errno.
      m_error = std::strerror(errno);
    }
  }
  ~Mounted() {
    // The member m_dir is destroyed after this body, so its folder is already unmounted when it is
    // removed.
    if (m_mounted) ::umount2(m_dir.path().c_str(), MNT_DETACH);
  }
  bool ok() const { return m_mounted; }
  const std::string& error() const { return m_error; }
  const std::string& path() const { return m_dir.path(); }

 private:
  test::TempDir m_dir;
  bool m_mounted = false;
  std::string m_error;
};

TEST(Trash, otherFileSystemsUseTheirTopDirectoryTrash) {
  // The per-user trash names are built from the effective user id, so the expected ones are as
  // well.
  const std::string uid = std::to_string(::geteuid());
  struct Case {
    const char* what;
    std::function<void(const std::string& top)> prepare;
    std::string trash;  // relative to the mount; empty: trashing fails
  };
  const std::vector<Case> cases = {
      {"no .Trash", [](const std::string&) {}, ".Trash-" + uid},
      {"sticky .Trash",
       [](const std::string& top) {
         // The mode is set in a separate chmod because create_directory is subject to the umask
         // and does not set the sticky bit.
         fs::create_directory(top + "/.Trash");
         ::chmod((top + "/.Trash").c_str(), 01777);
       },
       ".Trash/" + uid},
      {".Trash without the sticky bit",
       [](const std::string& top) {
         // Without the sticky bit the shared folder is passed over, and the user's own .Trash-$uid
         // is used instead.
         fs::create_directory(top + "/.Trash");
         ::chmod((top + "/.Trash").c_str(), 0777);
       },
       ".Trash-" + uid},
      {".Trash a link to a sticky folder",
       [](const std::string& top) {
         fs::create_directory(top + "/shared");
         ::chmod((top + "/shared").c_str(), 01777);
         // The link's target would pass the sticky check by itself, so falling back here shows
         // that the link is what is refused.
         fs::create_directory_symlink("shared", top + "/.Trash");
       },
       ".Trash-" + uid},
      {".Trash-$uid of another user",
       [uid](const std::string& top) {
         fs::create_directory(top + "/.Trash-" + uid);
         // Changing the owner needs privileges. A failed ASSERT leaves just this lambda, and the
         // test goes on.
         ASSERT_EQ(::chown((top + "/.Trash-" + uid).c_str(), 4242, 4242), 0);
       },
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Mounted anew for each case and unmounted at the end of the round, so trash folders from one
    // case cannot influence the next.
    Mounted mnt("size=4m,mode=0755");
    if (!mnt.ok()) GTEST_SKIP() << "cannot mount a tmpfs here: " << mnt.error();
    c.prepare(mnt.path());
    test::MakeTree(mnt.path(), {"proj/Debug/a.obj"});
    TrashCan can(test::SystemFileSystem());
    TrashedEntry e;
    const Status s = Trash(can, mnt.path() + "/proj/Debug", "a.obj", &e);
    if (c.trash.empty()) {
      EXPECT_FALSE(s.ok());
      // The home trash lies on another file system, where a rename cannot reach, and the file is
      // left in place.
      EXPECT_EQ(s.errnum(), EXDEV) << s.message();
      EXPECT_TRUE(fs::exists(mnt.path() + "/proj/Debug/a.obj")) << "never copied elsewhere";
      continue;
    }
    ASSERT_TRUE(s.ok()) << s.message();
    EXPECT_EQ(e.trashDir, mnt.path() + "/" + c.trash);
    EXPECT_EQ(test::ReadFile(e.trashDir + "/files/a.obj"), "content of proj/Debug/a.obj");
    // A relative path stays right when the disk is later mounted somewhere else.
    EXPECT_EQ(PathLine(InfoOf(e)), "proj/Debug/a.obj") << "relative to the top directory";
    struct stat st {};
    ASSERT_EQ(::stat(e.trashDir.c_str(), &st), 0);
    // The mask drops the file type but keeps the special bits, so the mode has to be exactly 0700.
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    Status why;
    // The restore has to turn the relative path back into the place under this mount.
    EXPECT_EQ(RestoreEntry(test::SystemFileSystem(), e, "", &why), RestoreOutcome::kRestored);
    EXPECT_TRUE(fs::exists(mnt.path() + "/proj/Debug/a.obj"));
  }
}

TEST(Trash, fullFileSystemLeavesTheFileWhereItWas) {
  Mounted mnt("size=256k,nr_inodes=64");
  if (!mnt.ok()) GTEST_SKIP() << "cannot mount a tmpfs here: " << mnt.error();
  // Made before the filling, while there is still room for it.
  test::MakeTree(mnt.path(), {"p/a.obj"});
  // Fill it: the trash folders can still be made, but no info file fits.
  const int fd = ::open((mnt.path() + "/filler").c_str(), O_WRONLY | O_CREAT, 0600);
  std::string block(4096, 'f');
  // Ends at the first write that stores nothing; at 4096 bytes each, 256k holds at most 64 blocks.
  while (::write(fd, block.data(), block.size()) > 0) {
  }
  ::close(fd);
  // Uses up the inodes too. The mount has 64, and its root, p, a.obj and filler already take four,
  // so mkdir fails before the loop runs out.
  for (int i = 0; i < 64; ++i) {
    if (::mkdir((mnt.path() + "/d" + std::to_string(i)).c_str(), 0700) != 0) break;
  }
  TrashCan can(test::SystemFileSystem());
  const Status s = Trash(can, mnt.path() + "/p", "a.obj");
  EXPECT_FALSE(s.ok());
  EXPECT_EQ(test::ReadFile(mnt.path() + "/p/a.obj"), "content of p/a.obj");
  const std::string info = mnt.path() + "/.Trash-" + std::to_string(::geteuid()) + "/info";
  // Either the info folder was never made or it holds nothing. The order matters, as is_empty
  // throws for a path that does not exist.
  EXPECT_TRUE(!fs::exists(info) || fs::is_empty(info));
}

}  // namespace
}  // namespace tamsor

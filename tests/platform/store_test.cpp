// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/registry.h"
#include "platform/sqlite_status.h"
#include "platform/trash_history.h"
#include "report/messages.h"
#include "tests/support/test_support.h"

namespace tamsor {
namespace {

namespace fs = std::filesystem;

// A file system seen through SQLite's VFS: it can be made full (every write and growth fails
// with ENOSPC, as a full disk answers) and counts the shared-memory maps asked of it.
struct FaultVfs {
  // SQLite's callbacks are plain functions, so this state is static and shared by all instances:
  // one FaultVfs at a time, and the constructor sets all three values anew.
  static inline sqlite3_vfs* real = nullptr;
  static inline bool full = false;
  static inline int shmMaps = 0;

  // SQLite hands back the address of base, and Inner() casts it to File, so base has to stay the
  // first member. The wrapped file's own structure lies in the bytes right after this one.
  struct File {
    sqlite3_file base;
    sqlite3_file* inner;
  };
  static sqlite3_file* Inner(sqlite3_file* f) { return reinterpret_cast<File*>(f)->inner; }

  static int Close(sqlite3_file* f) { return Inner(f)->pMethods->xClose(Inner(f)); }
  static int Read(sqlite3_file* f, void* b, int n, sqlite3_int64 at) {
    return Inner(f)->pMethods->xRead(Inner(f), b, n, at);
  }
  static int Write(sqlite3_file* f, const void* b, int n, sqlite3_int64 at) {
    // Refused before the real file is touched, so a failed write leaves no partial data behind.
    if (full) return SQLITE_FULL;
    return Inner(f)->pMethods->xWrite(Inner(f), b, n, at);
  }
  static int Truncate(sqlite3_file* f, sqlite3_int64 size) {
    return Inner(f)->pMethods->xTruncate(Inner(f), size);
  }
  static int Sync(sqlite3_file* f, int flags) { return Inner(f)->pMethods->xSync(Inner(f), flags); }
  static int FileSize(sqlite3_file* f, sqlite3_int64* size) {
    return Inner(f)->pMethods->xFileSize(Inner(f), size);
  }
  static int Lock(sqlite3_file* f, int l) { return Inner(f)->pMethods->xLock(Inner(f), l); }
  static int Unlock(sqlite3_file* f, int l) { return Inner(f)->pMethods->xUnlock(Inner(f), l); }
  static int CheckLock(sqlite3_file* f, int* out) {
    return Inner(f)->pMethods->xCheckReservedLock(Inner(f), out);
  }
  static int Control(sqlite3_file* f, int op, void* arg) {
    return Inner(f)->pMethods->xFileControl(Inner(f), op, arg);
  }
  static int SectorSize(sqlite3_file* f) { return Inner(f)->pMethods->xSectorSize(Inner(f)); }
  static int Characteristics(sqlite3_file* f) {
    return Inner(f)->pMethods->xDeviceCharacteristics(Inner(f));
  }
  static int ShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out) {
    // Counted before forwarding, so a map that then fails is counted too.
    ++shmMaps;
    return Inner(f)->pMethods->xShmMap(Inner(f), page, size, extend, out);
  }
  static int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
    return Inner(f)->pMethods->xShmLock(Inner(f), offset, n, flags);
  }
  static void ShmBarrier(sqlite3_file* f) { Inner(f)->pMethods->xShmBarrier(Inner(f)); }
  static int ShmUnmap(sqlite3_file* f, int del) {
    return Inner(f)->pMethods->xShmUnmap(Inner(f), del);
  }
  static int Fetch(sqlite3_file* f, sqlite3_int64 at, int n, void** out) {
    return Inner(f)->pMethods->xFetch(Inner(f), at, n, out);
  }
  static int Unfetch(sqlite3_file* f, sqlite3_int64 at, void* p) {
    return Inner(f)->pMethods->xUnfetch(Inner(f), at, p);
  }

  // The initialisers go by position and must keep the order of SQLite's structure. Version 3 tells
  // SQLite that the shared-memory and the fetch methods are both there; the forwarders call them
  // on the inner file without a check, so the wrapped VFS has to supply them.
  static constexpr sqlite3_io_methods kMethods = {
      3,        Close,     Read,    Write,      Truncate,        Sync,   FileSize, Lock,
      Unlock,   CheckLock, Control, SectorSize, Characteristics, ShmMap, ShmLock,  ShmBarrier,
      ShmUnmap, Fetch,     Unfetch};

  static int Open(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags) {
    auto* file = reinterpret_cast<File*>(f);
    file->inner = reinterpret_cast<sqlite3_file*>(file + 1);
    // SQLite calls xClose after a failed open whenever pMethods is set. It therefore starts null
    // and is set below exactly when the inner file has methods to forward to, whatever rc says.
    file->base.pMethods = nullptr;
    const int rc = real->xOpen(real, name, file->inner, flags, outFlags);
    if (file->inner->pMethods) file->base.pMethods = &kMethods;
    return rc;
  }
  static int Delete(sqlite3_vfs*, const char* name, int sync) {
    return real->xDelete(real, name, sync);
  }
  static int Access(sqlite3_vfs*, const char* name, int flags, int* out) {
    return real->xAccess(real, name, flags, out);
  }
  static int FullPath(sqlite3_vfs*, const char* name, int n, char* out) {
    return real->xFullPathname(real, name, n, out);
  }
  static int Randomness(sqlite3_vfs*, int n, char* out) { return real->xRandomness(real, n, out); }
  static int Sleep(sqlite3_vfs*, int us) { return real->xSleep(real, us); }
  static int Time(sqlite3_vfs*, double* out) { return real->xCurrentTime(real, out); }
  static int LastError(sqlite3_vfs*, int n, char* out) { return real->xGetLastError(real, n, out); }

  // Made the default for the test's lifetime: the stores open files through it.
  FaultVfs() {
    // Looked up before this VFS is registered; afterwards the default would be this one, and each
    // call would forward to itself.
    real = sqlite3_vfs_find(nullptr);
    // With version 1 SQLite does not look at the later members, which stay null here.
    m_vfs.iVersion = 1;
    // SQLite allocates this many bytes for each file it opens, so the sum has to cover both File
    // and the real VFS's structure behind it.
    m_vfs.szOsFile = static_cast<int>(sizeof(File)) + real->szOsFile;
    m_vfs.mxPathname = real->mxPathname;
    m_vfs.zName = "tamsor-fault";
    m_vfs.xOpen = Open;
    m_vfs.xDelete = Delete;
    m_vfs.xAccess = Access;
    m_vfs.xFullPathname = FullPath;
    m_vfs.xRandomness = Randomness;
    m_vfs.xSleep = Sleep;
    m_vfs.xCurrentTime = Time;
    m_vfs.xGetLastError = LastError;
    // A test may end with the disk still full, so neither value may carry over into the next one.
    full = false;
    shmMaps = 0;
    sqlite3_vfs_register(&m_vfs, 1);
  }
  ~FaultVfs() {
    // Registering the real VFS again does not add it twice; it just becomes the default once more.
    sqlite3_vfs_unregister(&m_vfs);
    sqlite3_vfs_register(real, 1);
  }

 private:
  sqlite3_vfs m_vfs{};
};

// What an earlier version left: a history in write-ahead-log mode whose last run sits in the
// log, with the log's shared-memory index beside it.
void MakeWalHistory(const std::string& path) {
  // Opening through TrashHistory creates the runs table that the INSERT below needs.
  const auto made = TrashHistory::Open(path);
  ASSERT_TRUE(made.ok()) << made.status().message();
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  // Closing the last connection normally folds the log into the database and deletes it together
  // with its index. This switch keeps both on disk.
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  ASSERT_EQ(sqlite3_exec(db,
                         "PRAGMA journal_mode=WAL;"
                         "INSERT INTO runs(tag, started, dirs, finished) VALUES('t', 1, x'', 1);",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  // These checks prove the setup took hold. A failed ASSERT here leaves just this helper, not the
  // test that called it.
  ASSERT_TRUE(fs::exists(path + "-wal"));
  ASSERT_TRUE(fs::exists(path + "-shm"));
}

// Reads through a newly opened history, so the result is what the file holds. A failed open is
// reported and gives an empty list, and the history is closed again on return.
std::vector<HistoryRun> RunsOf(const std::string& path) {
  auto history = TrashHistory::Open(path);
  EXPECT_TRUE(history.ok()) << history.status().message();
  std::vector<HistoryRun> runs;
  if (history.ok()) {
    EXPECT_TRUE(history.value()->Runs(&runs).ok());
  }
  return runs;
}

TEST(Store, historyLeftInLogModeIsFoldedBackWithoutMappingItsIndex) {
  test::TempDir dir;
  const std::string path = dir / "history.sqlite3";
  MakeWalHistory(path);
  // Installed after the setup, so the maps made while the log was being written are not counted.
  FaultVfs vfs;
  FaultVfs::full = true;
  // The log cannot be folded into a full disk: said as such, and nothing is lost.
  const Status s = TrashHistory::Open(path).status();
  EXPECT_EQ(s.errnum(), ENOSPC);
  EXPECT_EQ(s.message(), kStoreFullText);
  // With room again, the second open has to find the run still in the log; had the failed one
  // dropped it, the list would be empty.
  FaultVfs::full = false;
  const std::vector<HistoryRun> runs = RunsOf(path);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].tag, "t");
  // Covers both opens, the refused one and the one that succeeded.
  EXPECT_EQ(FaultVfs::shmMaps, 0);
  // Nothing stays beside the store once it is closed.
  EXPECT_FALSE(fs::exists(path + "-wal"));
  EXPECT_FALSE(fs::exists(path + "-shm"));
  EXPECT_FALSE(fs::exists(path + "-journal"));
}

TEST(Store, fullDiskFailsEachStoreCallWithItsOwnWords) {
  test::TempDir dir;
  // Declared before the stores so that it is destroyed after them: their files still close through
  // its methods.
  FaultVfs vfs;
  auto opened = TrashHistory::Open(dir / "history.sqlite3");
  ASSERT_TRUE(opened.ok()) << opened.status().message();
  const std::unique_ptr<TrashHistory> history = std::move(opened).value();
  Registry registry;
  ASSERT_TRUE(registry.Open(dir / "registry.sqlite3").ok());
  Registry::KeyId key = 0;
  ASSERT_TRUE(registry.CreateKey(u"Software\\Tamsor", &key).ok());

  // Both stores are open and the key exists by now, so the failures below come from the calls
  // themselves and not from their setup.
  FaultVfs::full = true;
  long long run = 0;
  const std::vector<Status> failures = {
      history->BeginRun({"/p"}, 1, "tag", &run),
      registry.SetValue(key, u"EndClose", kDwordValue, std::string(4, '\0')),
  };
  for (const Status& f : failures) {
    EXPECT_EQ(f.errnum(), ENOSPC) << f.message();
    EXPECT_EQ(f.message(), kStoreFullText);
  }
  // A store that cannot be made on a full disk says why as well.
  EXPECT_EQ(TrashHistory::Open(dir / "new.sqlite3").status().errnum(), ENOSPC);
  // Neither a new history nor the registry store maps an index, even when calls fail.
  EXPECT_EQ(FaultVfs::shmMaps, 0);
}

// Each kind of store failure has its own errno and words, in both languages.
TEST(Store, eachFailureIsNamedForWhatItIs) {
  const struct {
    int rc;
    int errnum;
    const char* words;
  } cases[] = {
      {SQLITE_FULL, ENOSPC, kStoreFullText},         {SQLITE_READONLY, EROFS, kStoreReadOnlyText},
      {SQLITE_CANTOPEN, EACCES, kStoreNoAccessText}, {SQLITE_BUSY, EBUSY, kStoreLockedText},
      {SQLITE_LOCKED, EBUSY, kStoreLockedText},      {SQLITE_CORRUPT, EIO, kStoreDamagedText},
      {SQLITE_NOTADB, EIO, kStoreDamagedText},
  };
  std::set<std::string> chinese;
  for (const auto& c : cases) {
    // With no second argument to draw on, errno and words have to follow from the result code
    // alone.
    const Status s = SqliteStatus(c.rc, nullptr);
    EXPECT_EQ(s.errnum(), c.errnum) << c.rc;
    EXPECT_EQ(s.message(), c.words) << c.rc;
    const std::optional<std::string_view> zh = ChineseMessage(s.message());
    ASSERT_TRUE(zh) << s.message();
    chinese.insert(std::string(*zh));
  }
  // Seven codes make five kinds, since BUSY and LOCKED share their words, as do CORRUPT and
  // NOTADB. The set drops repeats, so a translation used for two kinds would give fewer than five.
  EXPECT_EQ(chinese.size(), 5u) << "five kinds, five sets of words";
  // SQLITE_DONE is a normal end of a statement, not a failure.
  EXPECT_TRUE(SqliteStatus(SQLITE_DONE, nullptr).ok());
}

TEST(Store, damagedFileIsCalledDamaged) {
  test::TempDir dir;
  const std::string path = dir / "history.sqlite3";
  // The file must not be empty, because SQLite takes an empty file for a new database. These bytes
  // lack the header that a database starts with.
  test::WriteFile(path, std::string(8192, 'x'));
  const Status s = TrashHistory::Open(path).status();
  EXPECT_EQ(s.errnum(), EIO);
  EXPECT_EQ(s.message(), kStoreDamagedText);
  // The damaged file keeps its bytes: opening must not replace it with a fresh store.
  EXPECT_EQ(test::ReadFile(path), std::string(8192, 'x'));
}

// The fault as users met it: ext4 with 1 KiB blocks, where the index file's pages are only
// partly backed, filled to the last block. Skipped where a loop file system cannot be mounted.
class LoopDisk {
 public:
  LoopDisk() {
    const std::string image = m_dir / "disk.img";
    fs::create_directory(mount());
    // The steps are joined with &&, so a failure in one stops the rest and gives a nonzero status.
    // mkfs needs -F because the image is an ordinary file and not a block device.
    const std::string make = "truncate -s 4M '" + image + "' && mkfs.ext4 -q -F -b 1024 '" + image +
                             "' >/dev/null 2>&1 && mount -o loop '" + image + "' '" + mount() +
                             "' 2>/dev/null";
    m_mounted = std::system(make.c_str()) == 0;
  }
  ~LoopDisk() {
    // Runs before m_dir is destroyed, so the temporary folder is no longer a mount point when it
    // is removed. MNT_DETACH works even if a file on it is still open.
    if (m_mounted) ::umount2(mount().c_str(), MNT_DETACH);
  }
  bool ok() const { return m_mounted; }
  std::string mount() const { return m_dir / "mnt"; }
  void Fill() {
    std::ofstream out(mount() + "/fill", std::ios::binary);
    const std::string block(1024, '\0');
    // Flushed after each block, so that the stream sees the full disk at once and the loop ends at
    // the first refused write.
    while (out.write(block.data(), block.size()) && out.flush()) {
    }
  }
  void Unfill() { fs::remove(mount() + "/fill"); }

 private:
  test::TempDir m_dir;
  bool m_mounted = false;
};

TEST(Store, fullExt4WithLeftIndexFileGivesMessageNotCrash) {
  LoopDisk disk;
  if (!disk.ok()) GTEST_SKIP() << "cannot mount a loop file system here";
  const std::string path = disk.mount() + "/history.sqlite3";
  MakeWalHistory(path);
  // Filled after the history is made, since the log and its index need room of their own.
  disk.Fill();
  // The second round meets whatever the first one left on the full disk.
  for (int i = 0; i < 2; ++i) {
    auto history = TrashHistory::Open(path);
    Status s = history.status();
    if (history.ok()) {
      std::vector<HistoryRun> runs;
      s = history.value()->Runs(&runs);
    }
    // Either outcome will do, depending on whether the history still finds room; another error, or
    // a crash while touching the index, will not.
    EXPECT_TRUE(s.ok() || s.errnum() == ENOSPC) << s.message();
  }
  disk.Unfill();
  // The run has to outlive both attempts.
  EXPECT_EQ(RunsOf(path).size(), 1u);
}

}  // namespace
}  // namespace tamsor

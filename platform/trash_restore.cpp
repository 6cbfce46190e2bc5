// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
// Putting entries back out of the trash, finding what a run moved, and tidying what a killed
// run left.
#include <fcntl.h>

#include <cerrno>
#include <map>

#include "platform/dir_walk.h"
#include "platform/trash_freedesktop.h"

namespace tamsor {

namespace {

// Takes entries out of the trash again, by moving them back or deleting them, and finds those that
// one run put there. The info file is the proof of ownership: restoring and purging read it and
// compare the run tag before touching the entry, and remove it after the entry has gone. Work on
// files/ and info/ goes through directory handles opened by OpenParts. FreedesktopTrashBin wraps
// these functions and remembers which folders left, so FinishRemovals has to be called after the
// last Restore or Purge to bring the size cache up to date.
constexpr std::size_t kInfoLimit = 1 << 20;  // no info file is larger

// Calls `each` with the name of every info file of `info` (an open info/ folder).
Status ForEachInfoFile(FileSystem& fs, const Handle& info,
                       const std::function<void(const char* file, std::string_view name)>& each) {
  return ForEachEntry(fs, info.get(), [&](const DirEntry& d) {
    const std::string_view file = d.name;
    // The size test drops a file called just ".trashinfo", which would give an empty entry name.
    if (file.ends_with(kInfoSuffix) && file.size() > kInfoSuffix.size()) {
      each(d.name, file.substr(0, file.size() - kInfoSuffix.size()));
    }
    return true;
  });
}

// files/ and info/ of the trash folder at `trashDir`.
Status OpenParts(FileSystem& fs, const std::string& trashDir, Handle* files, Handle* info) {
  Handle trash;
  if (Status s = fs.OpenDirectoryByPath(trashDir.c_str(), &trash); !s.ok()) return s;
  if (Status s = fs.OpenDirectoryAt(trash.get(), "files", files); !s.ok()) return s;
  return fs.OpenDirectoryAt(trash.get(), "info", info);
}

}  // namespace

// kNotInTrash means no matching entry was found, and *why stays Ok. kFailed means the entry is
// there and remains in the trash, with the reason in *why.
RestoreOutcome RestoreEntry(FileSystem& fs, const TrashedEntry& entry, const std::string& runTag,
                            Status* why, bool* isDirectory) {
  *why = Status::Ok();
  Handle files;
  Handle info;
  if (!OpenParts(fs, entry.trashDir, &files, &info).ok()) return RestoreOutcome::kNotInTrash;
  const std::string infoName = entry.name + std::string(kInfoSuffix);
  std::string text;
  if (!ReadSmallFile(fs, info.get(), infoName.c_str(), kInfoLimit, &text).ok() ||
      !HasTag(text, runTag)) {
    return RestoreOutcome::kNotInTrash;
  }
  FileStat st{};
  // The info file is removed only on ENOENT; after any other error the entry may still exist and
  // needs its record.
  if (Status s = fs.StatAt(files.get(), entry.name.c_str(), &st); !s.ok()) {
    // Our info file with nothing behind it (a run killed between the two steps).
    if (s.errnum() == ENOENT) fs.UnlinkAt(info.get(), infoName.c_str(), 0);
    return RestoreOutcome::kNotInTrash;
  }
  if (isDirectory) *isDirectory = S_ISDIR(st.st_mode);

  const std::string& path = entry.originalPath;
  // A trailing slash would leave no last part to use as the new name after the folder walk.
  if (path.empty() || path[0] != '/' || path.back() == '/') {
    *why = Status::Error(EINVAL, "the original path is not absolute: left in the trash");
    return RestoreOutcome::kFailed;
  }
  // A path that climbs out with ".." could lead anywhere: what it names is not where it was.
  if (path.find("/../") != std::string::npos || path.find("/./") != std::string::npos ||
      path.ends_with("/..") || path.ends_with("/.")) {
    *why = Status::Error(EINVAL, "the original path has a '.' or '..' part: left in the trash");
    return RestoreOutcome::kFailed;
  }
  Handle dir;
  if (Status s = fs.OpenDirectoryAt(AT_FDCWD, "/", &dir); !s.ok()) {
    *why = s;
    return RestoreOutcome::kFailed;
  }
  // Walks down one folder at a time, each opened relative to the one before. For "/home/u/a.txt"
  // it opens "home" and "u" and leaves pos at "a.txt".
  std::size_t pos = 1;
  for (;;) {
    const std::size_t slash = path.find('/', pos);
    if (slash == std::string::npos) break;
    const std::string part = path.substr(pos, slash - pos);
    pos = slash + 1;
    // A doubled slash gives an empty part, which names no folder.
    if (part.empty()) continue;
    Handle next;
    Status opened = fs.OpenDirectoryAt(dir.get(), part.c_str(), &next);
    if (!opened.ok() && opened.errnum() == ENOENT) {
      // Folders that have vanished since are made again, with the umask reducing 0777. EEXIST
      // means another process made it first, so it is simply opened below.
      if (Status made = fs.MakeDirAt(dir.get(), part.c_str(), 0777);
          !made.ok() && made.errnum() != EEXIST) {
        *why = Status::Error(made.errnum(), "cannot create the folder " + path.substr(0, slash) +
                                                ": " + made.message());
        return RestoreOutcome::kFailed;
      }
      opened = fs.OpenDirectoryAt(dir.get(), part.c_str(), &next);
    }
    if (!opened.ok()) {
      *why = Status::Error(opened.errnum(), "cannot open the folder " + path.substr(0, slash) +
                                                ": " + opened.message());
      return RestoreOutcome::kFailed;
    }
    dir = std::move(next);
  }
  const std::string last = path.substr(pos);
  Status moved =
      fs.RenameAt(files.get(), entry.name.c_str(), dir.get(), last.c_str(), RENAME_NOREPLACE);
  // EINVAL is what a file system without RENAME_NOREPLACE answers. A plain rename would replace an
  // existing file, hence the look at the target first.
  if (!moved.ok() && moved.errnum() == EINVAL) {
    FileStat there{};
    moved = fs.StatAt(dir.get(), last.c_str(), &there).ok()
                ? Status::Error(EEXIST)
                : fs.RenameAt(files.get(), entry.name.c_str(), dir.get(), last.c_str(), 0);
  }
  if (!moved.ok()) {
    *why = moved.errnum() == EEXIST
               ? Status::Error(EEXIST, "the original path is taken: left in the trash")
               : moved;
    return RestoreOutcome::kFailed;
  }
  // Removed only after the rename, so an interruption before it leaves the entry in the trash with
  // its record. The result of this call does not change the outcome.
  fs.UnlinkAt(info.get(), infoName.c_str(), 0);
  return RestoreOutcome::kRestored;
}

// Tidies what remains when a run stops after creating an info file and before writing to it.
// Returns how many were removed, and 0 when the trash folder cannot be opened.
int RemoveEmptyInfoFiles(FileSystem& fs, const std::string& trashDir, long long since) {
  Handle files;
  Handle info;
  if (!OpenParts(fs, trashDir, &files, &info).ok()) return 0;
  int removed = 0;
  ForEachInfoFile(fs, info, [&](const char* file, std::string_view name) {
    FileStat st{};
    // A record with content is left alone, since it may describe an entry. One last changed before
    // `since` is left too, as it does not belong to the period asked about.
    if (!fs.StatAt(info.get(), file, &st).ok() || !S_ISREG(st.st_mode) || st.st_size != 0 ||
        st.st_mtime < since) {
      return;
    }
    FileStat entry{};
    const Status there = fs.StatAt(files.get(), std::string(name).c_str(), &entry);
    // Only a definite ENOENT shows that no entry uses the name; any other error leaves the record
    // in place.
    if (there.ok() || there.errnum() != ENOENT) return;
    if (fs.UnlinkAt(info.get(), file, 0).ok()) ++removed;
  });
  return removed;
}

Status FindTaggedEntries(FileSystem& fs, const std::string& trashDir, const std::string& runTag,
                         const std::function<void(const TrashedEntry&)>& found) {
  // HasTag accepts an empty tag for any record, so without this test the entries of other programs
  // would be reported as this run's.
  if (runTag.empty()) return {};
  Handle trash;
  Handle info;
  Status s = fs.OpenDirectoryByPath(trashDir.c_str(), &trash);
  if (s.ok()) s = fs.OpenDirectoryAt(trash.get(), "info", &info);
  // A trash folder that does not exist holds nothing, which is a normal answer and not an error.
  if (!s.ok()) return s.errnum() == ENOENT ? Status() : s;
  return ForEachInfoFile(fs, info, [&](const char* file, std::string_view name) {
    std::string text;
    // A record that cannot be read is passed over, so one bad file does not end the search. files/
    // is not consulted: an entry reported here may have no file behind it, which RestoreEntry
    // finds out.
    if (!ReadSmallFile(fs, info.get(), file, kInfoLimit, &text).ok() || !HasTag(text, runTag)) {
      return;
    }
    TrashedEntry entry;
    if (!OriginalPathOf(text, trashDir, &entry.originalPath)) return;
    entry.trashDir = trashDir;
    entry.name = std::string(name);
    found(entry);
  });
}

namespace {

// Removes what it walks: files as they come, folders once emptied.
class Remover : public DirWalkVisitor {
 public:
  explicit Remover(FileSystem& fs) : m_fs(fs) {}
  void OnFile(const WalkEntry& e) override { Keep(m_fs.UnlinkAt(e.dirfd, e.name, 0)); }
  // A folder can be removed only when empty, so this happens on leaving it, after its contents.
  void OnLeave(const WalkEntry& e) override { Keep(m_fs.UnlinkAt(e.dirfd, e.name, AT_REMOVEDIR)); }
  void OnError(const std::string&, int errnum) override { Keep(Status::Error(errnum)); }
  Status first;

 private:
  void Keep(const Status& s) {
    // Keeps the first error and lets the walk go on, so one stubborn file does not stop the rest
    // from being removed.
    if (first.ok() && !s.ok()) first = s;
  }
  FileSystem& m_fs;
};

// Adds up the space of what it walks.
class Measurer : public DirWalkVisitor {
 public:
  explicit Measurer(FileSystem& fs) : m_fs(fs) {}
  void OnFile(const WalkEntry& e) override {
    FileStat st{};
    // st_blocks counts units of 512 bytes whatever the file system's block size: 8 blocks are 4096
    // bytes. This is space taken, not file length, and a file that cannot be examined adds
    // nothing.
    if (m_fs.StatAt(e.dirfd, e.name, &st).ok()) bytes += static_cast<long long>(st.st_blocks) * 512;
  }
  // A folder's own blocks count too, as du counts them.
  void OnLeave(const WalkEntry& e) override { OnFile(e); }
  long long bytes = 0;

 private:
  FileSystem& m_fs;
};

}  // namespace

// Deletes for good, so it is stricter than a lookup: the info file must be readable even when no
// tag is given.
Status PurgeEntry(FileSystem& fs, const TrashedEntry& entry, const std::string& runTag,
                  bool* wasDirectory) {
  // A name from the record is one name in files/, never a way out of it.
  if (entry.name.empty() || entry.name == "." || entry.name == ".." ||
      entry.name.find('/') != std::string::npos) {
    return Status::Error(EINVAL, "not a name in the trash");
  }
  Handle files;
  Handle info;
  if (Status s = OpenParts(fs, entry.trashDir, &files, &info); !s.ok()) return s;
  const std::string infoName = entry.name + std::string(kInfoSuffix);
  std::string text;
  if (Status s = ReadSmallFile(fs, info.get(), infoName.c_str(), kInfoLimit, &text); !s.ok()) {
    return s;
  }
  if (!runTag.empty() && !HasTag(text, runTag)) {
    return Status::Error(EPERM, "another program's entry in the trash");
  }
  FileStat st{};
  if (Status s = fs.StatAt(files.get(), entry.name.c_str(), &st); !s.ok()) return s;
  // Set before anything is deleted, so the caller learns the type even if the removal then fails
  // part way.
  if (wasDirectory) *wasDirectory = S_ISDIR(st.st_mode);
  if (S_ISDIR(st.st_mode)) {
    Remover remover(fs);
    Status walked = WalkDirectoryAt(files.get(), entry.trashDir + "/files", entry.name.c_str(),
                                    remover, true, fs);
    // Returning here keeps the info file, so an entry that was only partly removed stays listed
    // and can be purged again.
    if (!remover.first.ok()) return remover.first;
    if (!walked.ok()) return walked;
  } else if (Status s = fs.UnlinkAt(files.get(), entry.name.c_str(), 0); !s.ok()) {
    return s;
  }
  // The record last: a kill in between leaves a record without a file, which trash programs
  // tidy, never a file no program lists.
  return fs.UnlinkAt(info.get(), infoName.c_str(), 0);
}

// Returns 0 when the entry cannot be reached. For a folder the walk's own result is not looked at,
// so the sum covers what could be read.
long long TrashedSize(FileSystem& fs, const TrashedEntry& entry) {
  Handle files;
  if (!fs.OpenDirectoryByPath((entry.trashDir + "/files").c_str(), &files).ok()) return 0;
  FileStat st{};
  if (!fs.StatAt(files.get(), entry.name.c_str(), &st).ok()) return 0;
  if (!S_ISDIR(st.st_mode)) return static_cast<long long>(st.st_blocks) * 512;
  Measurer measurer(fs);
  WalkDirectoryAt(files.get(), entry.trashDir + "/files", entry.name.c_str(), measurer, true, fs);
  return measurer.bytes;
}

namespace {

class FreedesktopTrashBin final : public TrashBin {
 public:
  explicit FreedesktopTrashBin(FileSystem& fs) : m_fs(fs) {}

  // Both halves must be there: a file without a record, or a record without its file, does not
  // count as held. The run tag is not checked.
  bool Holds(const TrashedEntry& entry) override {
    FileStat st{};
    const std::string base = entry.trashDir + "/";
    return m_fs.StatAt(AT_FDCWD, (base + "files/" + entry.name).c_str(), &st).ok() &&
           m_fs.StatAt(AT_FDCWD, (base + "info/" + entry.name + ".trashinfo").c_str(), &st).ok();
  }
  RestoreOutcome Restore(const TrashedEntry& entry, const std::string& runTag, Status* why,
                         bool* isDirectory) override {
    bool folder = false;
    const RestoreOutcome outcome = RestoreEntry(m_fs, entry, runTag, why, &folder);
    // Just folders are noted, as TrashCan records sizes only for directories, and only once the
    // entry has really left files/.
    if (outcome == RestoreOutcome::kRestored && folder) {
      m_goneFolders[entry.trashDir].push_back(entry.name);
    }
    if (isDirectory) *isDirectory = folder;
    return outcome;
  }
  Status FindTagged(const std::string& trashDir, const std::string& runTag,
                    const std::function<void(const TrashedEntry&)>& found) override {
    return FindTaggedEntries(m_fs, trashDir, runTag, found);
  }
  void RemoveLitter(const std::string& trashDir, long long since) override {
    RemoveEmptyInfoFiles(m_fs, trashDir, since);
  }
  Status Purge(const TrashedEntry& entry, const std::string& runTag) override {
    bool wasDirectory = false;
    Status s = PurgeEntry(m_fs, entry, runTag, &wasDirectory);
    // Noted even when the purge failed, because part of the folder may be gone and its cached size
    // would no longer hold.
    if (wasDirectory) m_goneFolders[entry.trashDir].push_back(entry.name);
    return s;
  }
  // Names are gathered first so that each trash folder needs a single cache update. An error in
  // one does not stop the others, and the first is returned.
  Status FinishRemovals() override {
    Status first;
    for (const auto& [trashDir, names] : m_goneFolders) {
      if (Status s = UpdateDirectorySizes(m_fs, trashDir, {}, names); !s.ok() && first.ok()) {
        first = s;
      }
    }
    // Cleared after errors as well, so a second call does not try the same names again.
    m_goneFolders.clear();
    return first;
  }
  long long SizeOf(const TrashedEntry& entry) override { return TrashedSize(m_fs, entry); }

 private:
  FileSystem& m_fs;
  // Folders purged or put back since FinishRemovals, by trash folder: their lines leave its
  // size cache.
  std::map<std::string, std::vector<std::string>> m_goneFolders;
};

}  // namespace

// The bin keeps a reference to `fs`, which must therefore outlive it. No trash folder is opened
// here; each call opens the one its entry or path names.
Result<std::unique_ptr<TrashBin>> OpenTrashBin(FileSystem& fs) {
  return std::unique_ptr<TrashBin>(std::make_unique<FreedesktopTrashBin>(fs));
}

}  // namespace tamsor

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/file_system.h"
#include "platform/status.h"

namespace tamsor {

class TaskPool;

// What a folder met by the walk holds, asked before it is entered.
class FolderContents {
 public:
  // Whether it holds an entry of that name, of any kind (a link is not followed).
  virtual bool Holds(const char* name) = 0;
  // Every name it holds ("." and ".." aside), from the listing the walk reads anyway where it
  // can be read whole.
  virtual void ForEachName(const std::function<void(const char*)>& each) = 0;

 protected:
  ~FolderContents() = default;
};

// A copy keeps a directory the walk opened open, and so its descriptor from being reused, after
// the walk has closed it: other threads can work in it without a handle of their own. It may
// be let go on any thread.
using DirKeeper = std::shared_ptr<const void>;

// One entry met by WalkDirectory.
struct WalkEntry {
  int dirfd;                   // the open directory that holds the entry (-1: none could be had)
  const char* name;            // the entry's own name, as the file system spells it
  const std::string& dirPath;  // path of that directory, without a trailing '/'
  bool isDirectory;            // a real directory; a symbolic link never is one
  FolderContents* contents = nullptr;  // in OnEnter: the directory's own; else null
  const DirKeeper* keepDir = nullptr;  // for dirfd; null or empty when it cannot be kept
};

// Whether the folder `folder` of the open directory dirfd holds an entry `name`, looked up.
bool FolderHoldsAt(FileSystem& fs, int dirfd, const char* folder, const char* name);
// The same for the directory e: from e.contents when the walk gave it (its listing, often read
// already), else looked up.
bool FolderHolds(FileSystem& fs, const WalkEntry& e, const char* name);
// Every name the directory e holds, the same way.
void ForEachNameIn(FileSystem& fs, const WalkEntry& e,
                   const std::function<void(const char*)>& each);

// What the run puts between a folder and a name: '\\' on Windows (where '/' is accepted in
// what the user types too), '/' elsewhere.
#ifdef _WIN32
inline constexpr char kPathSeparator = '\\';
#else
inline constexpr char kPathSeparator = '/';
#endif
inline bool IsPathSeparator(char c) {
  return c == kPathSeparator || c == '/';
}

// The entry's full path.
std::string JoinPath(const std::string& dirPath, const char* name);
// Whether the path starts at a root: "/", or on Windows "C:\\" or "\\\\host".
bool IsAbsolutePath(std::string_view path);
// Drops separators at the end, but never the one a root ("/", "C:\\") ends in.
void StripTrailingSeparators(std::string& path);
// Where the last separator is; npos when there is none.
std::size_t LastSeparator(std::string_view path);
// The folder part of a path whose last separator is at `sep`: "." when there is none, the root
// itself ("/", "C:\\") when the path is right below it.
std::string_view ParentPart(std::string_view path, std::size_t sep);

class DirWalkVisitor {
 public:
  virtual ~DirWalkVisitor() = default;
  // A non-directory entry (file, link, device, ...), met in directory order.
  virtual void OnFile(const WalkEntry& entry) = 0;
  // A directory entry, before its contents; false skips it (no OnLeave then).
  virtual bool OnEnter(const WalkEntry& /*entry*/) { return true; }
  // A directory after its contents (also when it could not be opened or read). For the top
  // directory, dirfd is its parent's handle when one could be opened.
  virtual void OnLeave(const WalkEntry& /*entry*/) {}
  // A directory that could not be opened or read to its end, or that changed while walked.
  virtual void OnError(const std::string& /*path*/, int /*errnum*/) {}
  // Asked before each entry; true ends the walk at once (no more OnLeave calls).
  virtual bool ShouldStop() { return false; }
};

// Walks the directory at `root` depth-first: the entries of each directory in the order the
// file system returns them (all but "." and ".."), a subdirectory's contents right where it is
// met, and OnLeave after them. Symbolic links are never followed, not even `root` itself.
// Holds a bounded number of open directories whatever the depth (the shallowest ones are closed
// and their remaining entries kept; coming back, a directory is reopened through ".." and must
// be the very same directory), and memory that does not grow with the width of a directory.
// Ok when the walk reached every entry, else the first failure (ENOTDIR when root is not a
// directory); failures below the top are also reported through OnError.
// Every call goes through `fs`. With `readers` (a pool with threads), the listings of the
// subfolders the walk is about to meet are read ahead on them, several at a time, for a file
// system where each listing waits on a round trip; what the visitor is told is the same.
Status WalkDirectory(const std::string& root, DirWalkVisitor& visitor, bool leaveRoot,
                     FileSystem& fs, TaskPool* readers = nullptr);

// The same for the directory `name` inside the open directory `parentFd` (whose path is
// `parentPath`), reached without going through any path again; parentFd stays the caller's.
Status WalkDirectoryAt(int parentFd, const std::string& parentPath, const char* name,
                       DirWalkVisitor& visitor, bool leaveRoot, FileSystem& fs);

// The same for the folder `name` of the open directory `parentFd` as a walk of that directory
// meets it: offered to OnEnter first (with what it holds), its contents walked only if that
// says so, and OnLeave last, each with `keep` (which holds parentFd open) for the parent. For
// part of a tree walked elsewhere while the walk of the rest goes on: the visitor is told what
// it would be told there.
Status WalkFolderAt(int parentFd, const DirKeeper& keep, const std::string& parentPath,
                    const char* name, DirWalkVisitor& visitor, FileSystem& fs);

// The top directory of a walk, reached through the folder that holds it.
struct WalkRoot {
  std::string path;        // as given, without separators at the end
  std::string parentPath;  // the folder holding it ("." when the path has no separator)
  std::string base;        // its name there ("." for the root directory itself)
  Handle parent;           // that folder, open
};
// Opens the folder holding `dir` (whatever `dir` itself is); ENOENT for an empty path.
Status OpenWalkRoot(FileSystem& fs, const std::string& dir, WalkRoot* out);

// How many directories one walk keeps open at most.
int DirWalkOpenLimit();
// How many walks may run at once, each keeping DirWalkOpenLimit() directories and `extra` other
// handles open, within half of what the process may open; at least 1.
int ConcurrentWalkLimit(int extra);
// Lets the process open as many files as its hard limit allows: the soft limit is often a small
// part of it, and each of a run's threads walks with directories of its own open. Nothing
// where handles are not scarce.
void RaiseOpenFileLimit();

}  // namespace tamsor

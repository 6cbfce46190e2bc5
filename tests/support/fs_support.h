// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace tamsor::test {

// The machine's own file system, made once for the tests of one program.
FileSystem& SystemFileSystem();

// Creates files and folders from a list: "a/b/" a folder, "a/c.obj" a file (its folders made
// first), "l -> target" a symbolic link.
void MakeTree(const std::string& root, const std::vector<std::string>& entries);

// A chain of `depth` folders named `name` below root, made relative to open handles (the path
// may be far longer than PATH_MAX). `fileInEach` (when not empty) is made in every folder of the
// chain, `fileAtBottom` (when not empty) in the deepest one.
void MakeDeepChain(const std::string& root, const std::string& name, int depth,
                   const std::string& fileInEach, const std::string& fileAtBottom);

// Lowers the soft limit of open files for the lifetime of the object.
class FileLimit {
 public:
  explicit FileLimit(unsigned long soft);
  ~FileLimit();
  FileLimit(const FileLimit&) = delete;
  FileLimit& operator=(const FileLimit&) = delete;

 private:
  unsigned long m_saved = 0;
};

// Every path below root, relative, sorted; folders end in '/', links as "l -> target".
std::vector<std::string> ListTree(const std::string& root);

// The space a tree takes, as du -B1 counts it (links not followed).
long long DiskUsage(const std::string& path);

// The real file system, with calls made to fail (or to do something first) for chosen names.
class FaultyFileSystem : public FileSystemWrapper {
 public:
  FaultyFileSystem() : FileSystemWrapper(SystemFileSystem()) {}
  // The call fails with `err` when `name` (a final path component) is given to it.
  void FailOpen(const std::string& name, int err) { m_open.push_back({name, err}); }
  void FailUnlink(const std::string& name, int err) { m_unlink.push_back({name, err}); }
  // Renaming the entry `name` (into the trash, or back out of it) fails with `err`.
  void FailRename(const std::string& name, int err) { m_rename.push_back({name, err}); }
  // Every write fails with `err` (a full disk: ENOSPC) while set; 0 lets writes through.
  void FailWrites(int err) { m_writeErr = err; }
  // ReadDir of the directory `name` fails with `err` after `after` entries.
  void FailReadDirAfter(const std::string& name, int after, int err);
  // Runs `action` just before the directory `name` is opened (once).
  void BeforeOpen(const std::string& name, std::function<void()> action);
  // Runs `action` just before `name` is unlinked or removed (once).
  void BeforeUnlink(const std::string& name, std::function<void()> action);
  // Runs `action` just before `name` is renamed (once).
  void BeforeRename(const std::string& name, std::function<void()> action);

  Status OpenDirectoryAt(int dirfd, const char* name, Handle* dir) override;
  std::unique_ptr<DirStream> OpenDirStream(Handle dir) override;
  Status ReadDir(DirStream& dir, DirEntry* entry) override;
  Status UnlinkAt(int dirfd, const char* name, int flags) override;
  Status Write(int fd, const void* data, std::size_t size, std::size_t* written) override;
  Status RenameAt(int olddirfd, const char* oldname, int newdirfd, const char* newname,
                  unsigned flags) override;

  std::atomic<int> openCalls = 0;  // also counted when calls come from several threads

 private:
  struct Fault {
    std::string name;
    int err;
  };
  static const Fault* Find(const std::vector<Fault>& faults, const std::string& name);
  std::vector<Fault> m_open, m_unlink, m_rename;
  int m_writeErr = 0;
  std::string m_readName;
  int m_readAfter = 0;
  int m_readErr = 0;
  int m_pendingFd = -1;  // fd of the directory whose reads fail, until it becomes a stream
  const DirStream* m_failingDir = nullptr;
  int m_readCount = 0;
  std::string m_beforeName;
  std::function<void()> m_before;
  std::string m_beforeUnlinkName;
  std::function<void()> m_beforeUnlink;
  std::mutex m_unlinkMutex;
  std::string m_beforeRenameName;
  std::function<void()> m_beforeRename;
};

}  // namespace tamsor::test

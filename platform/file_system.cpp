// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
// Which file system is in use; the calls themselves are file_system_posix.cpp and
// file_system_win.cpp.
#include "platform/file_system.h"

#include <atomic>

namespace tamsor {

namespace {

FileSystem g_real;
std::atomic<FileSystem*> g_current{&g_real};

}  // namespace

FileSystem& CurrentFileSystem() {
  return *g_current.load();
}

ScopedFileSystem::ScopedFileSystem(FileSystem* fs) : m_previous(g_current.exchange(fs)) {}

ScopedFileSystem::~ScopedFileSystem() {
  g_current.store(m_previous);
}

}  // namespace tamsor

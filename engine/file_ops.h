// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#pragma once

#include <atomic>
#include <string>

#include "platform/file_system.h"
#include "platform/task_pool.h"
#include "platform/text.h"

namespace tamsor {

// Files plus directories below `dir`, at every depth (0 for anything but a directory), adding
// each to *counted (when given) as it goes and ending early once *stop (when given) turns true.
// With a pool (not null), the folders near the top are counted side by side.
long long CountEntries(const std::string& dir, std::atomic<long long>* counted,
                       const std::atomic<bool>* stop, FileSystem& fs, TaskPool* pool = nullptr);

// The directory as an absolute path, "." and ".." parts taken out (links are not resolved);
// empty when the current directory cannot be had.
std::string AbsoluteDirectory(FileSystem& fs, const std::string& dir);

}  // namespace tamsor

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
// What reading any project file needs: its bytes, read safely and bounded, as text, and its
// macros worked out as far as they can be.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/file_system.h"
#include "platform/status.h"

namespace tamsor {

// The project file `name` of the open directory: never through a link, never waiting on a
// FIFO, never more than a few megabytes (EFBIG beyond).
Status ReadProjectBytes(FileSystem& fs, int dirfd, const char* name, std::string* bytes);

// The bytes as text: UTF-16 with its byte-order mark, as Visual Studio may write it, else UTF-8.
std::u16string DecodeProjectText(std::string_view bytes);

// `value` with each $(NAME) replaced by what `macro` gives for NAME (case folded, as MSBuild
// compares them) and '\' turned to '/'; nothing when a macro is unknown, or anything else is
// left that the tools would replace (@(...), %(...), an environment variable %NAME%).
std::optional<std::string> ExpandMacros(
    const std::string& value,
    const std::function<std::optional<std::string>(const std::string&)>& macro);

// Opens the folder `rel` ('/'-separated, no "..") leads to from the open directory `from`,
// each step through a handle and never through a link; "" or "." is `from` itself.
bool OpenRelativeFolder(FileSystem& fs, int from, std::string_view rel, Handle* dir);

std::string TrimSpace(std::string_view s);
std::string FoldCase(std::string_view s);
// Whether `s` in any case is, or ends with, `lower` (written in lower case); nothing is made.
bool EqualsFolded(std::string_view s, std::string_view lower);
bool EndsWithFolded(std::string_view s, std::string_view lower);

// `path` ('/'- or '\\'-separated) taken from the folder `base` (also '/'-separated), with "."
// and ".." worked out; empty when it climbs above the file system's root.
std::string JoinLexically(std::string_view base, std::string_view path);

}  // namespace tamsor

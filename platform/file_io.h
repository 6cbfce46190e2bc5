// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#pragma once

#include <string>
#include <string_view>

namespace tamsor {

// Reads a whole regular file. Returns true and fills `out` on success; otherwise returns false,
// leaves `out` empty, with errno set (and stored in `*err` when given). Anything but a regular
// file (a directory, a FIFO that would block) fails with EINVAL or EISDIR.
bool ReadWholeFile(const std::string& path, std::string& out, int* err = nullptr);

// Replaces `path` with `data` so that a failure at any point leaves an existing file exactly as
// it was: the bytes go to a new file beside it, are flushed to disk, and only then renamed over
// the old one. An existing file's permission bits are kept. Returns true on success; otherwise
// false with errno (also in `*err`), and no file left behind.
bool WriteFileReplacing(const std::string& path, std::string_view data, int* err = nullptr);

}  // namespace tamsor

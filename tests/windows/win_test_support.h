// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/file_system.h"

namespace tamsor::test {

// The machine's own file system, made once for the tests of one program.
inline FileSystem& SystemFileSystem() {
  static const std::unique_ptr<FileSystem> fs = MakeSystemFileSystem();
  return *fs;
}

// The core's UTF-8 paths to and from std::filesystem's, which on Windows are UTF-16.
inline std::string Utf8(const std::filesystem::path& p) {
  const std::u8string s = p.u8string();
  return std::string(s.begin(), s.end());
}

inline std::filesystem::path FromUtf8(const std::string& s) {
  return std::filesystem::path(std::u8string(s.begin(), s.end()));
}

}  // namespace tamsor::test

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace tamsor::test {

// A fresh directory under the system's temporary folder, removed with everything in it when the
// object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return m_path; }
  std::string operator/(const std::string& name) const { return m_path + "/" + name; }

 private:
  std::string m_path;
};

// Points XDG_CONFIG_HOME at a fresh folder for the lifetime of the object, so the settings
// start empty.
class ScopedConfigHome {
 public:
  ScopedConfigHome();
  ~ScopedConfigHome();
  ScopedConfigHome(const ScopedConfigHome&) = delete;
  ScopedConfigHome& operator=(const ScopedConfigHome&) = delete;
  std::string path() const { return m_dir / "config"; }

 private:
  TempDir m_dir;
  std::string m_old;
};

std::string ReadFile(const std::string& path);
// The space the file has allocated (what deleting it frees when it has no other name).
long long AllocatedBytes(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);

// UTF-16LE bytes of a UTF-8 text, with or without the byte-order mark.
std::string Utf16LeBytes(const std::string& utf8, bool withBom);

// Runs fn on a thread whose whole stack is `stackBytes`, and waits for it. A recursion that
// follows the input's depth overflows it and crashes the test.
void RunWithStack(std::size_t stackBytes, const std::function<void()>& fn);

// A scheme document whose items are nested `depth` levels below the root.
std::string DeepSchemeXml(int depth);

}  // namespace tamsor::test

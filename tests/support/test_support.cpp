// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#include "tests/support/test_support.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/file_system.h"
#include "platform/text.h"
#include "tests/support/fs_support.h"

namespace tamsor::test {

// Gives tests their scratch folders, a private settings location, file helpers, scheme input and a
// thread with a chosen stack size. The two scope classes undo their work on destruction, and
// ScopedConfigHome keeps its folder in a TempDir. DeepSchemeXml and RunWithStack fit together: one
// makes deeply nested input, the other limits the stack that code handling it may use.
TempDir::TempDir() {
  // mkdtemp overwrites the X characters in place, so it needs a writable buffer and leaves the
  // final path there.
  std::string tmpl = (std::filesystem::temp_directory_path() / "tamsor-test-XXXXXX").string();
  if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  m_path = tmpl;
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error_code overload reports failure without throwing, which a destructor must not do.
  std::filesystem::remove_all(m_path, ec);
}

ScopedConfigHome::ScopedConfigHome() {
  if (const char* old = std::getenv("XDG_CONFIG_HOME")) m_old = old;
  ::setenv("XDG_CONFIG_HOME", path().c_str(), 1);
}

// This body runs before m_dir is destroyed, so the variable stops naming the folder before the
// folder is removed. A variable that was set but empty ends up unset.
ScopedConfigHome::~ScopedConfigHome() {
  if (m_old.empty()) {
    ::unsetenv("XDG_CONFIG_HOME");
  } else {
    ::setenv("XDG_CONFIG_HOME", m_old.c_str(), 1);
  }
}

long long AllocatedBytes(const std::string& path) {
  FileStat st{};
  // -1 marks a failed lookup, distinct from 0 for a file with no blocks.
  if (!test::SystemFileSystem().StatAt(AT_FDCWD, path.c_str(), &st).ok()) return -1;
  return static_cast<long long>(st.st_blocks) * 512;
}

std::string ReadFile(const std::string& path) {
  // A file that cannot be opened reads as an empty string.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  if (!out) throw std::runtime_error("cannot write " + path);
}

std::string Utf16LeBytes(const std::string& utf8, bool withBom) {
  std::string bytes = withBom ? std::string("\xFF\xFE") : std::string();
  for (const char16_t c : Utf8ToUtf16(utf8)) {
    // Low byte first: 'A' (0x0041) gives 41 00. A character outside the basic plane gives two
    // units, so four bytes.
    bytes.push_back(static_cast<char>(c & 0xFF));
    bytes.push_back(static_cast<char>(c >> 8));
  }
  return bytes;
}

void RunWithStack(std::size_t stackBytes, const std::function<void()>& fn) {
  pthread_attr_t attr;
  ASSERT_EQ(pthread_attr_init(&attr), 0);
  ASSERT_EQ(pthread_attr_setstacksize(&attr, stackBytes), 0);
  pthread_t thread;
  // Passing a pointer to the caller's function is enough, because the join below keeps fn alive
  // until the thread ends.
  auto* arg = const_cast<std::function<void()>*>(&fn);
  ASSERT_EQ(pthread_create(
                &thread, &attr,
                [](void* p) -> void* {
                  (*static_cast<std::function<void()>*>(p))();
                  return nullptr;
                },
                arg),
            0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
}

// Levels alternate between a folder rule and a file rule, all checked: depth 2 gives "Debug"
// holding "*.obj". Depth 0 leaves the bare root.
std::string DeepSchemeXml(int depth) {
  std::string xml = "<root name=\"Top\" checked=\"0\" image=\"0\">";
  for (int i = 0; i < depth; ++i) {
    xml += "<item name=\"";
    xml += (i % 2 == 0) ? "Debug" : "*.obj";
    xml += "\" checked=\"1\" image=\"";
    xml += (i % 2 == 0) ? "0" : "2";
    xml += "\">";
  }
  for (int i = 0; i < depth; ++i) xml += "</item>";
  xml += "</root>";
  return xml;
}

}  // namespace tamsor::test

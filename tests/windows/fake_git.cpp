// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
// A stand-in for `git -C TOP ... ls-files -z`, for the tests: it lists the lines of
// TOP\.git\tracked, each ended by a NUL, and fails as git does where there is no such file.
#include <cstdio>
#include <cwchar>
#include <string>

int wmain(int argc, wchar_t** argv) {
  std::wstring top;
  bool listing = false;
  for (int i = 1; i < argc; ++i) {
    if (std::wcscmp(argv[i], L"-C") == 0 && i + 1 < argc) top = argv[++i];
    if (std::wcscmp(argv[i], L"ls-files") == 0) listing = true;
  }
  if (!listing || top.empty()) return 129;
  std::FILE* list = _wfopen((top + L"\\.git\\tracked").c_str(), L"rb");
  if (!list) return 128;
  char line[4096];
  while (std::fgets(line, sizeof line, list)) {
    std::string name(line);
    while (!name.empty() && (name.back() == '\n' || name.back() == '\r')) name.pop_back();
    if (!name.empty()) std::fwrite(name.c_str(), 1, name.size() + 1, stdout);
  }
  std::fclose(list);
  return 0;
}

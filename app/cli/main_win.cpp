// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
// The Windows entry point.
#include <windows.h>

#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/cli/cli.h"
#include "platform/text.h"

// The arguments as UTF-8, whatever the console's code page: main's own are in the ANSI code
// page, which cannot hold every file name. The output is UTF-8 too, and the progress line's
// terminal sequences are understood.
int wmain(int argc, wchar_t** wargv) {
  SetConsoleOutputCP(CP_UTF8);
  HANDLE console = GetStdHandle(STD_ERROR_HANDLE);
  DWORD mode = 0;
  if (GetConsoleMode(console, &mode)) {
    SetConsoleMode(console, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
  }
  std::vector<std::string> args;
  for (int i = 0; i < argc; ++i) {
    const std::wstring w(wargv[i]);
    args.push_back(tamsor::Utf16ToUtf8(std::u16string(w.begin(), w.end())));
  }
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  argv.push_back(nullptr);
  const std::unique_ptr<tamsor::FileSystem> fs = tamsor::MakeSystemFileSystem();
  // A question is asked only where a person sits at a console.
  DWORD inMode = 0;
  const bool terminal =
      GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &inMode) && GetConsoleMode(console, &mode);
  return tamsor::RunCli(*fs, argc, argv.data(), std::cout, std::cerr, std::cin, terminal);
}

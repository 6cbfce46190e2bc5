// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#include <cstdio>
#include <cstring>

#include "platform/dir_walk.h"
#include "ui/tamsor_app.h"

// Starts the desktop program unless an argument asks only for text. Help and version are answered
// before TamsorApp is built, and whichever comes first wins. Other arguments are not rejected
// here: the whole argv goes on to TamsorApp, and InitInstance supplies the exit code.
int main(int argc, char** argv) {
  bool quitWhenShown = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--quit-when-shown") == 0) quitWhenShown = true;
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::printf(
          "Usage: tamsor [--version] [--help] [Qt options]\n"
          "Tamsor: removes build intermediates from project folders (the desktop program).\n"
          "The command line is tamsor-cli; see tamsor(1) and tamsor-cli(1).\n");
      return 0;
    }
    if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("tamsor %s\n", TAMSOR_VERSION);
      return 0;
    }
  }
  tamsor::RaiseOpenFileLimit();
  tamsor::TamsorApp app(argc, argv);
  return app.InitInstance(quitWhenShown);
}

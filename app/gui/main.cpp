// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#include <cstring>

#include "ui/tamsor_app.h"

int main(int argc, char** argv) {
  bool quitWhenShown = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--quit-when-shown") == 0) quitWhenShown = true;
  }
  tamsor::CTamsorApp app(argc, argv);
  return app.InitInstance(quitWhenShown);
}

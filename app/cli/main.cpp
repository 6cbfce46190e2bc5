// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#include <iostream>

#include "app/cli/cli.h"

int main(int argc, char** argv) {
  return tamsor::RunCli(argc, argv, std::cout, std::cerr);
}

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#pragma once

#include "engine/run_types.h"

namespace tamsor::test {

// A run with the longest figures a summary can show: seven-digit counts and almost a petabyte,
// for the tests that every text fits.
inline CleanStats LargestStats() {
  CleanStats most;
  most.total = 1358023;
  most.files = 1234567;
  most.folders = 123456;
  most.succeeded = 1234567;
  most.failed = 123456;
  most.skipped = 123456;
  most.bytes = 999LL << 40;
  return most;
}

}  // namespace tamsor::test

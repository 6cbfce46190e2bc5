// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#pragma once

#include <string>
#include <vector>

#include "engine/run_types.h"
#include "platform/status.h"

namespace tamsor {

// A run of the main window as the stored settings make it, settled before anything goes.
struct PreparedRun {
  CleanRequest request;
  bool previewFirst = true;
  // Not ok when the chosen scheme file cannot be used: nothing may go (the face says so, with
  // `request.scheme`).
  Status schemeStatus;
};
PreparedRun PrepareRun(std::vector<std::string> dirs);

}  // namespace tamsor

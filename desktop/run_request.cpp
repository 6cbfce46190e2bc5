// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#include "desktop/run_request.h"

#include "scheme/scheme_check.h"
#include "settings/settings.h"

namespace tamsor {

// Copies the stored settings into one request, so that later changes to them don't reach a run
// already prepared. A named scheme file is read here only for its status; the bytes are dropped,
// and the request carries the name.
PreparedRun PrepareRun(std::vector<std::string> dirs) {
  PreparedRun run;
  const RunSettings settings = ReadRunSettings();
  CleanRequest& request = run.request;
  request.scheme = settings.scheme;
  if (!settings.scheme.empty()) {
    std::string bytes;
    run.schemeStatus = ReadSchemeFile(settings.scheme, &bytes);
  }
  request.preset = settings.preset;
  request.olderThanDays = settings.olderThanDays;
  request.scopeRules = settings.scopeRules;
  request.jobs = settings.jobs;
  request.includeTracked = settings.includeTracked;
  request.includeUnignored = settings.includeUnignored;
  // Any nonzero value means the trash; only 0 deletes for good.
  request.mode = settings.recycle != 0 ? DeleteMode::kTrash : DeleteMode::kPermanent;
  request.endClose = settings.endClose;
  request.measureBytes = true;  // the status line says what was freed
  request.dirs = std::move(dirs);
  // With nothing stored the preview comes first; only a stored 0 skips it.
  run.previewFirst = ReadDword(kPreviewFirst).value_or(1) != 0;
  return run;
}

}  // namespace tamsor

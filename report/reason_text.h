// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/reason.h"
#include "report/language.h"

// The words for why a row failed or was left alone, in Chinese and in English.
namespace tamsor {

// The reason in `language`; empty for no reason.
std::string ReasonText(const Reason& reason, Language language);
// The reason in the process's language (report/language.h).
std::string ReasonText(const Reason& reason);
// A name for the code that never changes, for machine-read output ("tracked", ...).
std::string_view ReasonCodeName(ReasonCode code);
// The system's words for an errno: strerror's in English; in Chinese, ours for the errors a
// run meets, else the number with strerror's words.
std::string ErrnoText(int errnum, Language language);
// Every code but kNone, for the test that each has words in both languages.
std::vector<ReasonCode> AllReasonCodes();

}  // namespace tamsor

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#pragma once

#include <string>

#include "scheme/builtin_schemes.h"

namespace tamsor {

// A built-in scheme as a person reads it, in the process's language (report/language.h): its
// title ("内置方案：所有工具链" / "Built-in: all toolchains") and its one-line summary.
std::u16string BuiltinTitle(const BuiltinScheme& scheme);
std::u16string BuiltinSummary(const BuiltinScheme& scheme);

}  // namespace tamsor

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#pragma once

#include <functional>
#include <string>

namespace tamsor {

// A face's translation of one of the program's phrases (written in Chinese, UTF-8).
using Words = std::function<std::u16string(const char* phrase)>;

// The program's description and its disclaimer, as both desktop programs show them.
std::u16string ProgramDescription(const Words& w);
std::u16string ProgramDisclaimer(const Words& w);

}  // namespace tamsor

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#pragma once

#include <string_view>

namespace tamsor {

// The built-in scheme file, byte for byte (res/default_scheme.xml).
std::string_view DefaultSchemeBytes();

}  // namespace tamsor

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#include "scheme/default_scheme.h"

#include <cstddef>

namespace tamsor {

namespace res {
extern const unsigned char kDefaultSchemeData[];
extern const std::size_t kDefaultSchemeSize;
}  // namespace res

std::string_view DefaultSchemeBytes() {
  return {reinterpret_cast<const char*>(res::kDefaultSchemeData), res::kDefaultSchemeSize};
}

}  // namespace tamsor

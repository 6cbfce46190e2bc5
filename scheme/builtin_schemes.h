// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "scheme/scheme.h"

namespace tamsor {

// The schemes that come with the program, each with a short name: "classic" (the built-in
// scheme of the classic format, the default) and schemes for today's toolchains.
struct BuiltinScheme {
  std::string_view name;
  std::string_view summary;  // one line, for lists
  // What a person reads for it, in English and in Chinese ("all toolchains"), and the summary
  // in Chinese.
  std::string_view title;
  std::string_view chineseTitle;
  std::string_view chineseSummary;
};
const std::vector<BuiltinScheme>& BuiltinSchemes();

inline constexpr std::string_view kClassicScheme = "classic";

// An entry at a project's top that shows its toolchain (a glob), and the built-in scheme for
// that toolchain (empty where none is ours).
struct ProjectFile {
  std::u16string_view glob;
  std::string_view scheme;
};
std::span<const ProjectFile> ProjectFiles();

// The scheme of that name, checks propagated; nothing for an unknown name.
std::optional<Scheme> BuiltinSchemeByName(std::string_view name);

}  // namespace tamsor

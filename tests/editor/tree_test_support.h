// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#pragma once

#include <string>

#include "editor/scheme_editor.h"

namespace tamsor::test {

// One line per item in display order: two spaces per level, the text, then " i=<image>" unless
// the item has none, " c=<checked>" when non-zero, " off" when disabled, " sep" for separators.
std::string DumpTree(const SchemeEditor& tree);

// Loads UTF-8 scheme text (as UTF-16LE bytes) into a freshly prepared tree.
void LoadXml(SchemeEditor& tree, const std::string& utf8, bool withBom = true);

}  // namespace tamsor::test

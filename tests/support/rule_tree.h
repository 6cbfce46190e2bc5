// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "scheme/scheme.h"

// The classic rule tree: the scheme's rules as linked nodes, matched by walking them. The
// program matches with RuleSet; this stays with the tests and benchmarks as the reference the
// compiled rules are checked against.
namespace tamsor {

// One node of a rules snapshot, built from one scheme node.
struct RuleNode {
  int check = -1;  // the node's rule check; only 1 counts as checked
  int folder = 1;  // 1 folder rule (image 0), 0 file-type rule
  RuleNode* parent = nullptr;
  RuleNode* firstChild = nullptr;
  RuleNode* next = nullptr;
  int node = -1;  // index of the scheme node it was built from
  char16_t name[kRuleNameMax + 1] = {};
};

// Copies the node and all its descendants into a new snapshot; nullptr for no such node. A node
// with an empty name, or one longer than 255 characters (which must not match a shorter name),
// keeps the allocation values and so never matches; its children are still copied. The caller
// owns the result and frees it with FreeRuleTree.
RuleNode* BuildRuleTree(const Scheme& scheme, int node = 0);

// Frees the chain at rpRules with all descendants and sets rpRules to nullptr. Needs no more
// stack for a deep snapshot than for a flat one.
void FreeRuleTree(RuleNode*& rpRules);

struct RuleTreeDeleter {
  void operator()(RuleNode* p) const { FreeRuleTree(p); }
};
using RuleTreePtr = std::unique_ptr<RuleNode, RuleTreeDeleter>;

inline constexpr int kRuleFolder = 0;
inline constexpr int kRuleFileType = 1;

// 1 when a node of the chain at first, or below it, has exactly this name (case counts), the
// wanted kind and check value 1. Children are searched before their node. Allocates nothing.
int MatchRule(std::u16string_view name, const RuleNode* first, int kind);

// 1 when a checked file-type rule "*.<ext>" exists.
int MatchFileType(std::u16string_view ext, const RuleNode* root);

// 1 when a checked folder rule names the last component of the path ('/' separated, one
// trailing '/' ignored).
int MatchFolderName(std::u16string_view path, const RuleNode* root);

// The rules a run would use: named nodes with check value 1, by kind.
struct RuleCounts {
  int folders = 0;
  int fileTypes = 0;
};
RuleCounts CountCheckedRules(const RuleNode* root);

}  // namespace tamsor

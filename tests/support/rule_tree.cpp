// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#include "tests/support/rule_tree.h"

#include <algorithm>
#include <vector>

#include "platform/text.h"

namespace tamsor {

namespace {

// The node after `node` in post-order (children before their node) within the chain whose
// nodes have `boundary` as parent; nullptr at the end.
const RuleNode* NextPostOrder(const RuleNode* node, const RuleNode* boundary) {
  // A sibling's subtree comes before the sibling itself, so the walk drops to its deepest first
  // child. For A with children a1 and a2, followed by B, the order is a1, a2, A, B. The parent
  // links replace a stack, so depth costs no memory.
  if (node->next) {
    node = node->next;
    while (node->firstChild) node = node->firstChild;
    return node;
  }
  // After the last sibling the parent is due, as all its children are done. Stopping at the
  // boundary keeps the walk from climbing out of the chain.
  return node->parent != boundary ? node->parent : nullptr;
}

const RuleNode* FirstPostOrder(const RuleNode* node) {
  while (node && node->firstChild) node = node->firstChild;
  return node;
}

bool NameEquals(const RuleNode& node, std::u16string_view prefix, std::u16string_view rest) {
  const std::size_t n = prefix.size() + rest.size();
  // The length test keeps the index inside the array. The terminator test rejects longer names:
  // "*.obj" has 5 characters, and "*.objx" has 'x' at index 5. A shorter name passes here, its
  // tail being zeros, and fails the comparison below.
  if (n > kRuleNameMax || node.name[n] != u'\0') return false;
  return std::equal(prefix.begin(), prefix.end(), node.name) &&
         std::equal(rest.begin(), rest.end(), node.name + prefix.size());
}

int MatchRule(std::u16string_view prefix, std::u16string_view name, const RuleNode* first,
              int wanted) {
  if (!first) return 0;
  const RuleNode* boundary = first->parent;
  for (const RuleNode* n = FirstPostOrder(first); n; n = NextPostOrder(n, boundary)) {
    // The two encodings run opposite ways: folder is 1 for a folder rule, while kRuleFolder is 0.
    const int kind = n->folder == 0 ? kRuleFileType : kRuleFolder;
    // An empty name equals that of an unnamed node; such nodes keep check -1, which is what stops
    // them from matching.
    if (n->check == 1 && kind == wanted && NameEquals(*n, prefix, name)) return 1;
  }
  return 0;
}

}  // namespace

RuleNode* BuildRuleTree(const Scheme& scheme, int node) {
  if (node < 0 || static_cast<std::size_t>(node) >= scheme.nodes.size()) return nullptr;
  const auto first = static_cast<std::size_t>(node);
  // One past the last descendant: node 3 with 4 descendants spans 3 to 7, so end is 8.
  const std::size_t end = first + static_cast<std::size_t>(scheme.nodes[first].descendants) + 1;
  // The subtree is contiguous and in document order: each node goes below the snapshot node
  // of its parent, after the siblings made before it.
  std::vector<RuleNode*> made(end - first, nullptr);
  // Remembering the last child of each node appends a sibling without walking the chain.
  std::vector<RuleNode*> lastChild(end - first, nullptr);
  for (std::size_t i = first; i < end; ++i) {
    const SchemeNode& n = scheme.nodes[i];
    auto* r = new RuleNode;
    if (!n.name.empty() && n.name.size() <= kRuleNameMax) {
      std::copy(n.name.begin(), n.name.end(), r->name);
      r->node = static_cast<int>(i);
      r->folder = n.Kind() == NodeKind::kFolder ? 1 : 0;
      r->check = n.ruleCheck;
    }
    made[i - first] = r;
    // The top node stays without parent or siblings even when the scheme has them, since its
    // parent lies outside the copied range.
    if (i == first) continue;
    // A parent precedes its children in document order, so its copy already exists.
    const auto p = static_cast<std::size_t>(n.parent) - first;
    r->parent = made[p];
    (lastChild[p] ? lastChild[p]->next : made[p]->firstChild) = r;
    lastChild[p] = r;
  }
  return made[0];
}

void FreeRuleTree(RuleNode*& rpRules) {
  if (!rpRules) return;
  const RuleNode* boundary = rpRules->parent;
  const RuleNode* n = FirstPostOrder(rpRules);
  while (n) {
    // The successor is found before the delete, while the links can still be read. Post-order
    // frees children before their parent, so each parent is intact when reached.
    const RuleNode* next = NextPostOrder(n, boundary);
    delete n;
    n = next;
  }
  rpRules = nullptr;
}

int MatchRule(std::u16string_view name, const RuleNode* first, int kind) {
  return MatchRule(std::u16string_view(), name, first, kind);
}

int MatchFileType(std::u16string_view ext, const RuleNode* root) {
  // The prefix is passed separately so that no joined string is needed; ext comes without its dot,
  // as in "obj".
  return MatchRule(u"*.", ext, root, kRuleFileType);
}

int MatchFolderName(std::u16string_view path, const RuleNode* root) {
  // "a/Debug/" becomes "a/Debug" and then "Debug". With two trailing slashes the name left is
  // empty and matches nothing.
  if (!path.empty() && path.back() == u'/') path.remove_suffix(1);
  if (const auto slash = path.rfind(u'/'); slash != std::u16string_view::npos) {
    path.remove_prefix(slash + 1);
  }
  return MatchRule(std::u16string_view(), path, root, kRuleFolder);
}

RuleCounts CountCheckedRules(const RuleNode* root) {
  RuleCounts counts;
  if (!root) return counts;
  // Siblings following root are counted too, as the boundary is root's parent.
  for (const RuleNode* n = FirstPostOrder(root); n; n = NextPostOrder(n, root->parent)) {
    if (n->check != 1 || n->name[0] == u'\0') continue;
    ++(n->folder == 0 ? counts.fileTypes : counts.folders);
  }
  return counts;
}

}  // namespace tamsor

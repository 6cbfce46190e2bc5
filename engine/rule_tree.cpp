// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#include "engine/rule_tree.h"

#include <sys/stat.h>

#include <algorithm>

#include "platform/text.h"
#include "scheme/default_scheme.h"

namespace tamsor {

namespace {

// The node after `node` in post-order (children before their node) within the chain whose
// nodes have `boundary` as parent; nullptr at the end.
const RuleNode* NextPostOrder(const RuleNode* node, const RuleNode* boundary) {
  if (node->pNext) {
    node = node->pNext;
    while (node->pFirstChild) node = node->pFirstChild;
    return node;
  }
  // The last sibling hands over to its parent, whose children are then all done. With A (holding B
  // and C) and D at the top, the order is B, C, A, D; D's parent is the boundary, so the walk
  // ends.
  return node->pParent != boundary ? node->pParent : nullptr;
}

const RuleNode* FirstPostOrder(const RuleNode* node) {
  while (node && node->pFirstChild) node = node->pFirstChild;
  return node;
}

// Compares in place, without joining the two parts. For "*." and "log", n is 5: szName[5] must be
// the terminator, which rules out longer names, and the length test keeps that index in range. A
// shorter name fails in the comparison, at its own terminator.
bool NameEquals(const RuleNode& node, std::u16string_view prefix, std::u16string_view rest) {
  const std::size_t n = prefix.size() + rest.size();
  if (n > kRuleNameMax || node.szName[n] != u'\0') return false;
  return std::equal(prefix.begin(), prefix.end(), node.szName) &&
         std::equal(rest.begin(), rest.end(), node.szName + prefix.size());
}

int MatchRule(std::u16string_view prefix, std::u16string_view name, const RuleNode* pFirst,
              int nKind) {
  if (!pFirst) return 0;
  const RuleNode* boundary = pFirst->pParent;
  for (const RuleNode* n = FirstPostOrder(pFirst); n; n = NextPostOrder(n, boundary)) {
    const int kind = n->bFolder == 0 ? kRuleFileType : kRuleFolder;
    // A node's own check decides: a checked rule under an unchecked parent still matches.
    if (n->nCheck == 1 && kind == nKind && NameEquals(*n, prefix, name)) return 1;
  }
  return 0;
}

}  // namespace

RuleNode* BuildRuleTree(const CSchemeTree& tree, HTREEITEM hItem) {
  if (!tree.IsValid(hItem)) return nullptr;
  auto make = [&tree](HTREEITEM h) {
    auto* node = new RuleNode;
    const std::u16string& text = tree.ItemTextRef(h);
    // An item with empty or overlong text still gets a linked node, its fields left at their
    // defaults, so that its children keep their place.
    if (!text.empty() && text.size() <= kRuleNameMax) {
      std::copy(text.begin(), text.end(), node->szName);
      node->hItem = h;
      int nImage = -1;
      int nSelected = -1;
      tree.GetItemImage(h, nImage, nSelected);
      node->bFolder = nImage == kImageFolder ? 1 : 0;
      node->nCheck = tree.GetNodeCheck(h);
    }
    return node;
  };
  // Pre-order over the items, linking each new node under the node of its parent item.
  RuleNode* root = make(hItem);
  RuleNode* node = root;
  HTREEITEM h = hItem;
  for (;;) {
    if (HTREEITEM child = tree.GetChildItem(h); child != kNoItem) {
      RuleNode* c = make(child);
      c->pParent = node;
      node->pFirstChild = c;
      node = c;
      h = child;
      continue;
    }
    // h and node climb together, so they stand for the same item when the next sibling is linked.
    // The climb stops at hItem, whose own siblings are not part of the copy.
    while (h != hItem && tree.GetNextSiblingItem(h) == kNoItem) {
      h = tree.GetParentItem(h);
      node = node->pParent;
    }
    if (h == hItem) return root;
    h = tree.GetNextSiblingItem(h);
    RuleNode* sibling = make(h);
    sibling->pParent = node->pParent;
    node->pNext = sibling;
    node = sibling;
  }
}

void FreeRuleTree(RuleNode*& rpRules) {
  if (!rpRules) return;
  const RuleNode* boundary = rpRules->pParent;
  const RuleNode* n = FirstPostOrder(rpRules);
  while (n) {
    // The successor is read through n's links, so it must be found before n is deleted; post-order
    // keeps a parent alive until its children are gone.
    const RuleNode* next = NextPostOrder(n, boundary);
    delete n;
    n = next;
  }
  rpRules = nullptr;
}

int MatchRule(std::u16string_view name, const RuleNode* pFirst, int nKind) {
  return MatchRule(std::u16string_view(), name, pFirst, nKind);
}

int MatchFileType(std::u16string_view ext, const RuleNode* pRoot) {
  return MatchRule(u"*.", ext, pRoot, kRuleFileType);
}

int MatchFolderName(std::u16string_view path, const RuleNode* pRoot) {
  // "/var/cache/" loses its last slash, then everything up to the last one remaining, which leaves
  // "cache".
  if (!path.empty() && path.back() == u'/') path.remove_suffix(1);
  if (const auto slash = path.rfind(u'/'); slash != std::u16string_view::npos) {
    path.remove_prefix(slash + 1);
  }
  return MatchRule(std::u16string_view(), path, pRoot, kRuleFolder);
}

RuleCounts CountCheckedRules(const RuleNode* pRoot) {
  RuleCounts counts;
  if (!pRoot) return counts;
  for (const RuleNode* n = FirstPostOrder(pRoot); n; n = NextPostOrder(n, pRoot->pParent)) {
    if (n->nCheck != 1 || n->szName[0] == u'\0') continue;
    ++(n->bFolder == 0 ? counts.nFileTypes : counts.nFolders);
  }
  return counts;
}

// Refills the caller's tree, then returns a separate copy of its nodes, which the caller frees
// with FreeRuleTree. The built-in scheme is used only when the path is empty or stat fails.
RuleNode* TakeRuleSnapshot(CSchemeTree& tree, const std::string& path) {
  tree.DeleteAllNodes();
  struct stat st {};
  if (!path.empty() && ::stat(path.c_str(), &st) == 0) {
    tree.LoadSchemeFile(path);
  } else {
    tree.LoadSchemeResource(kDefaultSchemeResourceId, kDefaultSchemeResourceType);
  }
  return BuildRuleTree(tree, tree.GetRootItem());
}

}  // namespace tamsor

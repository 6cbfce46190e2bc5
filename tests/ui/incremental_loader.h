// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#pragma once

#include <string>

#include "ui/scheme_tree.h"
#include "scheme/xml_document.h"

namespace tamsor {

// Appends the scheme in `bytes` to a prepared tree item by item (the reference loader).
void LoadIncrementally(CSchemeTree& tree, std::string_view bytes);

// Inserts one element as the last child of hParent (kNoItem: top level). Returns the item, or
// kNoItem when the element's name is exactly "..." or the tree refused the insertion.
HTREEITEM InsertNodeFromElement(CSchemeTree* pTree, CXmlElement* pElement, HTREEITEM hParent);

// Inserts every descendant of the element, depth first. 1 when all were inserted; 0 at the first
// refusal, keeping what was inserted before it.
int LoadElementChildren(CSchemeTree* pTree, CXmlDocument& doc, CXmlElement* pElement,
                        HTREEITEM hParent);

}  // namespace tamsor

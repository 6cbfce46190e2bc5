// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#pragma once

#include <string>

#include "editor/scheme_editor.h"
#include "scheme/xml_document.h"

namespace tamsor {

// Appends the scheme in `bytes` to a prepared tree item by item (the reference loader).
void LoadIncrementally(SchemeEditor& tree, std::string_view bytes);

// Inserts one element as the last child of parent (kNoNode: top level). Returns the item, or
// kNoNode when the element's name is exactly "..." or the tree refused the insertion.
NodeId InsertNodeFromElement(SchemeEditor* tree, XmlElement* element, NodeId parent);

// Inserts every descendant of the element, depth first. 1 when all were inserted; 0 at the first
// refusal, keeping what was inserted before it.
int LoadElementChildren(SchemeEditor* tree, XmlDocument& doc, XmlElement* element, NodeId parent);

}  // namespace tamsor

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#pragma once

#include <string>

#include "scheme/scheme_tree.h"
#include "scheme/xml_document.h"

namespace tamsor {

// The text of a scheme file's bytes, up to the first NUL: UTF-8 when they start with its
// byte-order mark or do not look like UTF-16LE (which starts with FF FE, or with a character
// whose high byte is zero); UTF-16LE otherwise, a leading U+FEFF kept as a character.
std::u16string DecodeSchemeBytes(const void* pBytes, std::size_t nBytes);

// Inserts one element as the last child of hParent (kNoItem: top level). Returns the item, or
// kNoItem when the element's name is exactly "..." or the tree refused the insertion.
HTREEITEM InsertNodeFromElement(CSchemeTree* pTree, CXmlElement* pElement, HTREEITEM hParent);

// Inserts every descendant of the element, depth first. 1 when all were inserted; 0 at the first
// refusal, keeping what was inserted before it.
int LoadElementChildren(CSchemeTree* pTree, CXmlDocument& doc, CXmlElement* pElement,
                        HTREEITEM hParent);

}  // namespace tamsor

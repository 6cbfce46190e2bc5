// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
// A SchemeEditor loaded from and saved to a Scheme.
#include <vector>

#include "editor/scheme_editor.h"

#include <cerrno>
#include "platform/file_io.h"
#include "platform/text.h"
#include "scheme/default_scheme.h"
#include "scheme/scheme.h"

namespace tamsor {

// Every check that can fail comes before LoadScheme, so a load that returns an error leaves the
// tree untouched. A successful one appends and keeps the items already there; clear the tree first
// to replace them.
Status SchemeEditor::LoadSchemeFile(const std::string& path) {
  if (path.empty()) return Status::Error(ENOENT, "no scheme file was named");
  std::string bytes;
  if (Status read = ReadWholeFile(path, bytes); !read.ok()) return read;
  if (bytes.empty()) return Status::Error(EINVAL, "the scheme file is empty");
  LoadScheme(ReadScheme(bytes));
  return Status::Ok();
}

Status SchemeEditor::LoadSchemeFile(const std::u16string& path) {
  return LoadSchemeFile(Utf16ToUtf8(path));
}

void SchemeEditor::LoadDefaultScheme() {
  LoadScheme(ReadScheme(DefaultSchemeBytes()));
}

bool SchemeEditor::LoadSchemeBuffer(const void* data, std::size_t bytes) {
  if (!data || bytes == 0) return false;
  // The view carries an explicit length, so the bytes need no terminating zero.
  LoadScheme(ReadScheme(std::string_view(static_cast<const char*>(data), bytes)));
  return true;
}

// Works in two passes: the first inserts the items, the second, with smart check on, writes the
// counts and box pictures over them. A parent must come before its children in `nodes`, and its
// index must lie within the list.
void SchemeEditor::LoadScheme(const Scheme& scheme) {
  // Unlike smart check below, this setting is not restored, so images stay off after the load.
  if (!HasImageList()) EnableImages(false);
  const std::vector<SchemeNode>& nodes = scheme.nodes;
  std::vector<NodeId> items(nodes.size(), kNoNode);
  // The counts come with the scheme: no walk up the ancestors for every item inserted.
  const bool smart = m_smartCheck;
  m_smartCheck = false;
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    const SchemeNode& n = nodes[i];
    NodeRecord data;
    data.checked = n.checked;
    data.enabled = n.enabled;
    data.separator = n.separator ? 1 : 0;
    data.textColor = n.textColor;
    data.backColor = n.backColor;
    data.extras = n.extras;
    NodeInsert insert;
    // An entry not yet inserted still holds kNoNode, which InsertNode takes as the top level;
    // hence parents first.
    insert.parent = n.parent < 0 ? kTopLevel : items[static_cast<std::size_t>(n.parent)];
    if (!n.separator) insert.text = n.name;
    // With an image count of 3, image 2 is kept and image 3 becomes kNoImage.
    const bool withImage = ImagesEnabled() && n.image != kNoImage && !n.separator &&
                           (!HasImageList() || n.image < GetImageCount());
    insert.image = insert.selectedImage = withImage ? n.image : kNoImage;
    const NodeId h = InsertNode(insert, &data);
    items[i] = h;
    if (n.separator) {
      ShowBox(h, kBoxNone);
    } else if (n.note) {
      SetNodeNote(h, *n.note, n.noteWidth);
    }
  }
  // Must be restored before the early return, or the editor would lose its setting.
  m_smartCheck = smart;
  if (!smart) return;
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    const SchemeNode& n = nodes[i];
    NodeRecord* d = GetNodeData(items[i]);
    d->descendants = n.descendants;
    d->checkedDescendants = n.checkedDescendants;
    d->separatorDescendants = n.separatorDescendants;
    // An item without descendants keeps the box InsertNode gave it from its own flags; only a
    // branch takes its mark from the scheme.
    if (n.descendants == 0) continue;
    BoxPicture picture = n.mark == CheckMark::kChecked   ? kBoxChecked
                         : n.mark == CheckMark::kPartial ? kBoxPartial
                                                         : kBoxUnchecked;
    if (n.enabled == 0) picture = picture.Disabled();
    ShowBox(items[i], picture);
  }
}

// Parents land in the list before their children, the order LoadScheme relies on. An invalid start
// gives an empty scheme.
Scheme SchemeEditor::ToScheme(NodeId start) const {
  Scheme scheme;
  // Everything after start in display order. Items at or above the start item's depth (later
  // top-level items) go below the first node, each with its subtree, so the file keeps one
  // root and every item.
  std::vector<int> lastAtLevel;
  int anchor = 0;
  VisitInOrder(start, [&](NodeId h, int depth) {
    // For top-level A with child B, followed by top-level C with child D: A is level 0 and B level
    // 1. C at depth 0 sets anchor to -1, so it gets level 1 under A, and D gets level 2 under C.
    if (h != start && depth <= 0) anchor = depth - 1;
    const auto level = static_cast<std::size_t>(depth - anchor);
    SchemeNode n = NodeOf(h);
    n.parent = level == 0 ? -1 : lastAtLevel[level - 1];
    if (lastAtLevel.size() <= level) lastAtLevel.resize(level + 1);
    // Taken before the push, the size is the index this node is about to get. Stale deeper entries
    // do no harm, since a parent is visited, and its level rewritten, before its children.
    lastAtLevel[level] = static_cast<int>(scheme.nodes.size());
    scheme.nodes.push_back(std::move(n));
  });
  return scheme;
}

// Takes the stored check flag, not the value smart check derives from the descendants. Without a
// record, those fields keep their defaults.
SchemeNode SchemeEditor::NodeOf(NodeId h) const {
  SchemeNode n;
  n.name = ItemTextRef(h);
  if (const NodeRecord* d = GetNodeData(h)) {
    n.separator = d->separator != 0;
    n.checked = d->checked;
    n.enabled = d->enabled;
    n.textColor = d->textColor;
    n.backColor = d->backColor;
    n.note = d->note;
    n.noteWidth = d->noteWidth;
    n.extras = d->extras;
  }
  int image = kNoImage;
  int selected = kNoImage;
  // Only the normal image is kept; a differing selected image is dropped, and LoadScheme uses one
  // image for both.
  n.image = GetItemImage(h, image, selected) ? image : kNoImage;
  return n;
}

std::u16string SchemeEditor::FormatNodeElement(NodeId item, std::u16string_view tag) const {
  return FormatSchemeElement(NodeOf(item), tag);
}

std::string SchemeEditor::FormatSchemeFile(NodeId start) const {
  return WriteScheme(ToScheme(start));
}

Status SchemeEditor::SaveSchemeFile(NodeId start, const std::string& path) {
  if (path.empty()) return Status::Error(ENOENT, "no scheme file was named");
  // Without this check an invalid start would format an empty scheme and replace an existing file
  // with it.
  if (!IsValid(start)) return Status::Error(EINVAL, "there is no scheme to write");
  return WriteFileReplacing(path, FormatSchemeFile(start));
}

Status SchemeEditor::SaveSchemeFile(NodeId start, const std::u16string& path) {
  return SaveSchemeFile(start, Utf16ToUtf8(path));
}

}  // namespace tamsor

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#include "desktop/scheme_session.h"

#include <utility>

#include "platform/text.h"
#include "report/messages.h"
#include "scheme/builtin_schemes.h"
#include "scheme/rule_set.h"
#include "settings/settings.h"

// Marks a phrase for the catalogue's tools (lupdate knows this name); the face translates it.
#define QT_TRANSLATE_NOOP(context, text) text

namespace tamsor {

namespace {

// Drives the scheme dialog: it loads schemes into the tree, notices edits, asks before they are
// lost and stores the choices. ApplyChoice, LoadList, RestoreDefault and LoadDroppedFiles call
// KeepOrDropEdits first and ShowScheme after it. ShowScheme falls back to the default scheme when
// a file can't be read, and its callers then go to entry 0. MarkSaved records the text that edits
// are measured against. Accept changes the scheme of runs only when m_chosen was set on the way.
constexpr std::u16string_view kForbiddenInFolderName = u"/\\:*?\"<>|";

// Strips spaces, tabs and line breaks from both ends; a text of nothing else comes back empty.
std::u16string Trimmed(const std::u16string& text) {
  const auto space = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; };
  std::size_t from = 0;
  std::size_t to = text.size();
  while (from < to && space(text[from])) ++from;
  while (to > from && space(text[to - 1])) --to;
  return text.substr(from, to - from);
}

}  // namespace

SchemeSession::SchemeSession(SchemeEditor& tree, SchemeQuestions& ask,
                             std::function<bool(const std::u16string&)> isFile)
    : m_tree(tree), m_ask(ask), m_isFile(std::move(isFile)) {}

void SchemeSession::Open() {
  m_options = ReadFormOptions();
  // The tree is prepared before anything is loaded: smart check keeps the counts as it loads.
  PrepareSchemeEditor(m_tree);
  CleanOptions stored;
  ReadCleanOptions(stored);
  // The marker for the built-in scheme becomes an empty string, the form ShowScheme also takes for
  // the default.
  m_runScheme =
      stored.currentTreeFile == kBuiltinSchemeMarker ? std::u16string() : stored.currentTreeFile;
  const std::u16string start = SchemeShownFirst(stored, m_isFile);
  const bool shown = ShowScheme(start);
  for (std::u16string& path : ReadList(kTreesList).value_or(std::vector<std::u16string>())) {
    m_choices.InsertPath(std::move(path));
  }
  // Looked up after the stored list is in, so a start scheme already listed keeps its entry. When
  // the default is on show, because nothing was set or the file failed, entry 0 is the first
  // choice.
  m_firstChoice = start.empty() || !shown ? 0 : m_choices.FindOrInsert(start);
}

// Replaces the tree with the scheme of `path`: empty for the default, a built-in choice, or a
// file. Returns false only when a file could not be read. Unsaved edits are not asked about here,
// so callers do that first.
bool SchemeSession::ShowScheme(const std::u16string& path) {
  // No return may come between this and EndBulk, or the pair is left open.
  m_ask.BeginBulk();
  m_tree.DeleteAllNodes();
  Status read = Status::Ok();
  if (path.empty()) {
    m_tree.LoadDefaultScheme();
  } else if (IsBuiltinChoice(path)) {
    if (std::optional<Scheme> builtin = BuiltinSchemeByName(BuiltinChoiceName(path))) {
      m_tree.LoadScheme(*builtin);
    }
  } else if (read = m_tree.LoadSchemeFile(path); !read.ok()) {
    // An empty tree would save over the file as nothing: the default is shown instead, as such.
    m_tree.DeleteAllNodes();
    m_tree.LoadDefaultScheme();
  }
  m_ask.EndBulk();
  m_tree.ExpandNode(m_tree.GetRootItem(), ExpandAction::kExpand);
  const NodeId root = m_tree.GetRootItem();
  // An empty tree has no root, so `d` can be null. A root marked as scoped wins; next comes a
  // choice made in this dialog, and last the stored setting, taken as 1 when there is none.
  const NodeRecord* d = root == kNoNode ? nullptr : m_tree.GetNodeData(root);
  // Runs scope the rules of any scheme while the setting says so (on where none is stored).
  m_scoped = (d && d->extras.scoped) ||
             (m_scopeChosen ? m_scoped : ReadDword(kScopeRules).value_or(1) != 0);
  // After a failed read the path is recorded as empty, so a later save asks for a name instead of
  // writing over the file that couldn't be read.
  MarkSaved(read.ok() ? path : std::u16string());
  // Called before the error message, so the face is already up to date when the message appears.
  if (onShown) onShown();
  if (!read.ok()) {
    m_ask.Message(Say(QT_TRANSLATE_NOOP("Tamsor", "无法读取方案文件，现在显示的是默认方案：")) +
                      u"\n" + path + u"\n" + Utf8ToUtf16(tamsor::Say(read.message())),
                  SchemeQuestions::Icon::kError, false);
  }
  return read.ok();
}

// Keeps the scheme as formatted text, not as a flag set by each edit. An edit taken back by hand
// therefore counts as none.
void SchemeSession::MarkSaved(const std::u16string& path) {
  m_shownPath = path;
  const NodeId root = m_tree.GetRootItem();
  m_savedText = root == kNoNode ? std::string() : m_tree.FormatSchemeFile(root);
}

// The index is noted for Accept as well, which has to learn whether a save during its question
// moved the choice.
void SchemeSession::Choose(int index) {
  m_lastChosen = index;
  if (onChoose) onChoose(index);
}

// An empty tree counts as empty text, so deleting every node of a saved scheme is an edit too.
bool SchemeSession::HasUnsavedEdits() const {
  const NodeId root = m_tree.GetRootItem();
  return (root == kNoNode ? std::string() : m_tree.FormatSchemeFile(root)) != m_savedText;
}

void SchemeSession::Tell(const char* phrase, SchemeQuestions::Icon icon) {
  m_ask.Message(Say(phrase), icon, false);
}

// True lets the caller go on: there were no edits, or they were dropped or saved. False means it
// must stop, because the user went back, named no file or the save failed.
bool SchemeSession::KeepOrDropEdits() {
  if (!HasUnsavedEdits()) return true;
  const int answer = m_ask.Choose(
      Say(QT_TRANSLATE_NOOP("Tamsor", "方案树已修改，尚未保存。是否保存修改？")),
      {Say(QT_TRANSLATE_NOOP("Tamsor", "保存")), Say(QT_TRANSLATE_NOOP("Tamsor", "不保存")),
       Say(QT_TRANSLATE_NOOP("Tamsor", "返回"))});
  // Dropped edits stay in the tree; a caller that shows another scheme replaces them.
  if (answer == 1) return true;
  // Answers follow the order of the buttons, 0 to save and 1 to drop. Whatever else comes back
  // counts as going back.
  if (answer != 0) return false;
  if (m_tree.GetRootItem() == kNoNode) return true;  // nothing to write
  std::u16string path = m_shownPath;
  // A built-in scheme, the default, or a file that is no longer there can't be saved in place, so
  // a name is asked for.
  const bool newFile = path.empty() || IsBuiltinChoice(path) || !m_isFile(path);
  if (newFile) path = m_ask.ChooseSaveFile();
  if (path.empty()) return false;
  if (!m_tree.SaveSchemeFile(m_tree.GetRootItem(), path).ok()) {
    Tell(QT_TRANSLATE_NOOP("Tamsor", "保存方案文件失败！"), SchemeQuestions::Icon::kError);
    return false;
  }
  // Comes before Choose, whose callback then finds no unsaved edits if it checks for them.
  MarkSaved(path);
  if (newFile) {
    // A scheme saved under a new name is the one the user means to use.
    m_chosen = true;
    Choose(m_choices.FindOrInsert(path));
  }
  return true;
}

void SchemeSession::SetScoped(bool on) {
  // Set even when the tree is empty or already agrees: it tells Accept to store the setting, and
  // ShowScheme to keep it for the next scheme.
  m_scopeChosen = true;
  m_scoped = on;
  const NodeId root = m_tree.GetRootItem();
  const NodeRecord* d = root == kNoNode ? nullptr : m_tree.GetNodeData(root);
  if (!d || d->extras.scoped == on) return;
  // Changed on a copy and written back through the tree, because GetNodeData gives read-only
  // access.
  RuleExtras extras = d->extras;
  extras.scoped = on;
  m_tree.SetNodeExtras(root, extras);
}

// Returns whether the tree was replaced. It is still true when the file failed to load, since the
// default was then shown and entry 0 chosen.
bool SchemeSession::ApplyChoice(std::size_t index) {
  if (index >= m_choices.size()) return false;
  const SchemeChoices::Choice& choice = m_choices.at(index);
  // Tested before the question about edits, so nobody is asked to save for an entry that can't be
  // shown.
  const bool shown = choice.kind == SchemeChoices::Kind::kDefault ||
                     choice.kind == SchemeChoices::Kind::kBuiltin ||
                     (choice.kind == SchemeChoices::Kind::kPath && m_isFile(choice.value));
  if (!shown || !KeepOrDropEdits()) return false;
  if (!ShowScheme(choice.kind == SchemeChoices::Kind::kDefault ? std::u16string() : choice.value))
    Choose(0);
  return true;
}

void SchemeSession::LoadList() {
  const std::u16string path = m_ask.ChooseOpenFile();
  // The file is picked first, so cancelling the file dialog raises no question about edits.
  if (path.empty() || !KeepOrDropEdits()) return;
  if (!ShowScheme(path)) {
    Choose(0);
    return;
  }
  // Set only after a successful load, so a broken file never becomes the scheme of later runs.
  m_chosen = true;
  Choose(m_choices.FindOrInsert(path));
}

// Saves a copy and makes it the file that later saves go to, but adds no entry and leaves m_chosen
// alone, unlike the save in KeepOrDropEdits.
void SchemeSession::SaveList() {
  if (m_tree.GetRootItem() == kNoNode) return;
  const std::u16string path = m_ask.ChooseSaveFile();
  if (path.empty()) return;
  if (!m_tree.SaveSchemeFile(m_tree.GetRootItem(), path).ok()) {
    Tell(QT_TRANSLATE_NOOP("Tamsor", "保存方案文件失败！"), SchemeQuestions::Icon::kError);
    return;
  }
  MarkSaved(path);
}

void SchemeSession::RestoreDefault() {
  // The chosen entry stays as it was; only the tree changes.
  if (KeepOrDropEdits()) ShowScheme(std::u16string());
}

void SchemeSession::DeleteAll() {
  // An empty tree is cleared without a question. The saved text is not touched, so the deletion
  // counts as an unsaved edit.
  if (m_tree.GetCount() > 0 &&
      !m_ask.Message(Say(QT_TRANSLATE_NOOP("Tamsor", "确定要删除方案树中的全部项目吗？")),
                     SchemeQuestions::Icon::kQuestion, true)) {
    return;
  }
  m_ask.BeginBulk();
  m_tree.DeleteAllNodes();
  m_ask.EndBulk();
}

void SchemeSession::SetStartScheme(std::size_t index) {
  // Written at once, so cancelling the dialog doesn't take it back. An index past the list is
  // reported as a failure too.
  if (index < m_choices.size() && WriteString(kInitStartTree, m_choices.StoredValue(index)).ok()) {
    Tell(QT_TRANSLATE_NOOP("Tamsor", "设定成功！"), SchemeQuestions::Icon::kInformation);
  } else {
    Tell(QT_TRANSLATE_NOOP("Tamsor", "设定失败！"), SchemeQuestions::Icon::kError);
  }
}

bool SchemeSession::Accept(const FormOptions& options, std::size_t chosenIndex) {
  // -1 marks that nothing was chosen yet. If the question about edits leads to Choose(5), 5
  // replaces the index passed in, which was taken before the save.
  m_lastChosen = -1;
  if (!KeepOrDropEdits()) return false;
  // Edits saved to a new file just now made that file the chosen entry.
  if (m_lastChosen >= 0) chosenIndex = static_cast<std::size_t>(m_lastChosen);
  // Runs change scheme only when one was chosen here, never by merely opening the dialog.
  const std::optional<std::u16string> chosen =
      m_chosen && chosenIndex < m_choices.size() ? std::optional(m_choices.StoredValue(chosenIndex))
                                                 : std::nullopt;
  const Status written = WriteFormOptions(options, m_scopeChosen, chosen);
  if (!written.ok()) {
    // The dialog stays open with the choices on screen, to be tried again or cancelled.
    std::u16string text = Say(QT_TRANSLATE_NOOP("Tamsor", "无法保存设置：%1"));
    const std::u16string why = Utf8ToUtf16(tamsor::Say(written.message()));
    // A translation without %1 is shown as it is, without the cause.
    if (const std::size_t at = text.find(u"%1"); at != std::u16string::npos) {
      text.replace(at, 2, why);
    }
    m_ask.Message(text, SchemeQuestions::Icon::kError, false);
    return false;
  }
  return true;
}

// Cancelling drops the options but still stores the list of scheme files, so files added in this
// dialog stay listed. False means that the dialog has to stay open.
bool SchemeSession::Reject() {
  if (!KeepOrDropEdits()) return false;
  WriteList(kTreesList, m_choices.PathsToStore());
  return true;
}

// Files load one after another, so the last readable one stays on show. Going back at the question
// about edits ends the whole drop, while an unreadable file is only passed over.
void SchemeSession::LoadDroppedFiles(const std::vector<std::u16string>& paths) {
  for (const std::u16string& path : paths) {
    if (!m_isFile(path)) continue;
    if (!KeepOrDropEdits()) return;
    if (!ShowScheme(path)) {
      Choose(0);
      continue;
    }
    m_chosen = true;
    // A dropped scheme file gets an entry of its own, even when it is listed already.
    Choose(m_choices.InsertPath(path));
  }
}

// ---------------------------------------------------------------------------------------------
// The tree's context menu

NodeId SchemeSession::AddItem(const std::u16string& text, int image, int selectedImage) {
  // The new item goes under the selected one, or at the top level when nothing is selected.
  const NodeId parent = m_tree.GetSelectedItem();
  int current = kNoImage;
  int selected = kNoImage;
  if (parent != kNoNode && m_tree.GetItemImage(parent, current, selected) &&
      current == kImageFileType) {
    Tell(QT_TRANSLATE_NOOP("Tamsor", "文件类型下面不允许添加子结点！"),
         SchemeQuestions::Icon::kNone);
    return kNoNode;
  }
  const NodeId item = m_tree.InsertNode(text, image, selectedImage,
                                        parent == kNoNode ? kTopLevel : parent, kInsertLast);
  if (item == kNoNode) return kNoNode;
  // The new item becomes the selection and so the parent of the next one: two folders added in a
  // row nest.
  m_tree.SelectNode(item);
  return item;
}

NodeId SchemeSession::AddFolder() {
  return AddItem(std::u16string(), kImageFolder, kImageOpenFolder);
}

NodeId SchemeSession::AddFileType() {
  // The name starts as "*." so that only the extension has to be typed.
  return AddItem(u"*.", kImageFileType, kImageFileType);
}

void SchemeSession::DeleteSelected() {
  const NodeId item = m_tree.GetSelectedItem();
  if (item == kNoNode) return;
  int image = kNoImage;
  int selected = kNoImage;
  m_tree.GetItemImage(item, image, selected);
  // Only the question for a folder warns that everything below it goes too.
  const char* question =
      image == kImageFolder
          ? QT_TRANSLATE_NOOP(
                "Tamsor",
                "此结点为文件夹类型，若删除此结点将删除其下所有子结点！\n确认删除此结点吗？")
          : QT_TRANSLATE_NOOP("Tamsor", "确认删除此结点吗？");
  if (m_ask.Message(Say(question), SchemeQuestions::Icon::kQuestion, true)) {
    m_tree.DeleteNode(item);
  }
}

void SchemeSession::DeleteAllNodes() {
  // Always asks, even for an empty tree, which DeleteAll does not.
  if (m_ask.Message(Say(QT_TRANSLATE_NOOP("Tamsor", "确认删除所有结点吗？")),
                    SchemeQuestions::Icon::kQuestion, true)) {
    m_ask.BeginBulk();
    m_tree.DeleteAllNodes();
    m_ask.EndBulk();
  }
}

bool SchemeSession::EndLabelEdit(NodeId item, const std::u16string& text) {
  int image = kNoImage;
  int selected = kNoImage;
  m_tree.GetItemImage(item, image, selected);
  // Only folder names are checked: a file type such as *.obj needs the '*' that is forbidden here.
  // Returning false refuses the new name and leaves the node's text alone.
  if (image == kImageFolder && text.find_first_of(kForbiddenInFolderName) != std::u16string::npos) {
    std::u16string message = Say(QT_TRANSLATE_NOOP("Tamsor", "文件夹名字中不能含有以下字符："));
    for (const char16_t c : kForbiddenInFolderName) {
      message += c;
      message += u' ';
    }
    m_ask.Message(message, SchemeQuestions::Icon::kNone, false);
    return false;
  }
  return m_tree.SetNodeText(item, text);
}

// Separators and a read-only tree allow no kind at all.
bool SchemeSession::KindAllowed(NodeId item, Kind kind) const {
  if (item == kNoNode || !m_tree.IsValid(item) || m_tree.IsSeparator(item) || m_tree.ReadOnly()) {
    return false;
  }
  // Removing whole makes sense for a folder only, so this kind needs the folder image; the others
  // fit any rule.
  if (kind != Kind::kWhole) return true;
  int image = kNoImage;
  int selected = kNoImage;
  return m_tree.GetItemImage(item, image, selected) && image == kImageFolder;
}

bool SchemeSession::KindOn(NodeId item, Kind kind) const {
  const NodeRecord* d = item == kNoNode ? nullptr : m_tree.GetNodeData(item);
  if (!d) return false;
  switch (kind) {
    case Kind::kPattern:
      return d->extras.pattern;
    case Kind::kNocase:
      return d->extras.nocase;
    case Kind::kWhole:
      return d->extras.whole;
    case Kind::kKeep:
      return d->extras.keep;
  }
  return false;
}

// Flips one kind on a copy of the extras and writes it back once at the end. Turning kWhole on
// writes for itself and returns, and giving up at its prompt leaves the rule as it was.
void SchemeSession::ToggleKind(Kind kind) {
  const NodeId item = m_tree.GetSelectedItem();
  const NodeRecord* d = item == kNoNode ? nullptr : m_tree.GetNodeData(item);
  if (!d || !KindAllowed(item, kind)) return;
  RuleExtras extras = d->extras;
  switch (kind) {
    case Kind::kPattern:
      extras.pattern = !extras.pattern;
      break;
    case Kind::kNocase:
      extras.nocase = !extras.nocase;
      break;
    case Kind::kKeep:
      extras.keep = !extras.keep;
      // Keep and whole exclude each other: turning either on turns the other off.
      if (extras.keep) extras.whole = false;
      break;
    case Kind::kWhole: {
      if (extras.whole) {
        // The guard stays with the rule, to come back when the kind does.
        extras.whole = false;
        break;
      }
      // Taken before the extras are written, because the note is compared with the guard it may
      // have been showing. A note equal to the old guard is replaced by the new one, while a note
      // in the user's own words stays.
      const std::u16string oldGuard = extras.guard;
      const std::u16string oldNote = m_tree.GetNodeNote(item);
      // Asked until it is a guard or the user gives up: a rule with a bad guard would never act.
      std::u16string text = oldGuard;
      for (;;) {
        const std::optional<std::u16string> answer = m_ask.AskText(
            Say(QT_TRANSLATE_NOOP("Tamsor",
                                  "整个删除的条件（留空表示无条件）：\n"
                                  "beside:文件名 表示文件夹旁边有此文件，inside:文件名 "
                                  "表示文件夹里有此文件，多个条件用 ; 分隔，文件名可用通配符。"
                                  "例如 beside:Cargo.toml")),
            text);
        if (!answer) return;
        // Kept outside the loop's pass, so the next prompt starts from the rejected answer and a
        // typing slip can be mended in place.
        text = Trimmed(*answer);
        if (ParseGuard(text)) break;
        m_ask.Message(Say(QT_TRANSLATE_NOOP("Tamsor", "条件格式不正确：")) + text,
                      SchemeQuestions::Icon::kWarning, false);
      }
      extras.whole = true;
      extras.keep = false;
      extras.guard = text;
      m_tree.SetNodeExtras(item, extras);
      // The guard shows as the note, unless the rule has a note of its own.
      if (oldNote.empty() || oldNote == oldGuard) m_tree.SetNodeNote(item, text, 0);
      return;
    }
  }
  m_tree.SetNodeExtras(item, extras);
}

void SchemeSession::ToggleCheck(NodeId item) {
  const NodeRecord* d = m_tree.GetNodeData(item);
  // Disabled rules, separators and a read-only tree ignore the click.
  if (!d || !d->enabled || d->separator || m_tree.ReadOnly()) return;
  // Any nonzero state counts as checked, so it goes to 0, and only 0 goes to 1.
  m_tree.SetNodeCheck(item, d->checked != 0 ? 0 : 1);
}

}  // namespace tamsor

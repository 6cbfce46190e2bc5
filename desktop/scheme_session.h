// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "desktop/settings_form.h"
#include "editor/scheme_editor.h"
#include "platform/status.h"

namespace tamsor {

// What the settings dialog asks the user about its scheme, answered by the face's dialogs (or by
// a test). Every text arrives in the user's language.
class SchemeQuestions {
 public:
  enum class Icon { kNone, kInformation, kWarning, kError, kQuestion };
  virtual ~SchemeQuestions() = default;
  // The user's language for one of the program's phrases (written in Chinese, UTF-8).
  virtual std::u16string Words(const char* phrase) = 0;
  // OK only, or OK and Cancel: true for OK.
  virtual bool Message(const std::u16string& text, Icon icon, bool okCancel) = 0;
  // The index of the button pressed; closing the box means the last one.
  virtual int Choose(const std::u16string& text, const std::vector<std::u16string>& buttons) = 0;
  // A scheme file to open, or to save (asking before overwriting); empty when cancelled.
  virtual std::u16string ChooseOpenFile() = 0;
  virtual std::u16string ChooseSaveFile() = 0;
  // A line of text starting from `initial`; nothing when cancelled.
  virtual std::optional<std::u16string> AskText(const std::u16string& label,
                                                const std::u16string& initial) = 0;
  // Around a load that replaces the whole tree, so a view can rebuild once.
  virtual void BeginBulk() {}
  virtual void EndBulk() {}
};

// The settings dialog's scheme without a window: which scheme the tree shows, whether it was
// edited since it was loaded or saved, the questions before edits would be lost, the scheme
// files, the rule edits of the tree's context menu, and what the dialog's buttons store. Both
// desktop programs show one and forward their clicks to it.
class SchemeSession {
 public:
  // `isFile`: whether a path names a file (a scheme could be read from it).
  SchemeSession(SchemeEditor& tree, SchemeQuestions& ask,
                std::function<bool(const std::u16string&)> isFile);

  SchemeEditor& Tree() { return m_tree; }
  // Prepares the tree and shows the scheme to start with; the options and the chooser's
  // entries as stored.
  void Open();
  const FormOptions& StoredOptions() const { return m_options; }
  SchemeChoices& Choices() { return m_choices; }
  // The chooser's entry that is shown first.
  int FirstChoice() const { return m_firstChoice; }
  // The scheme runs use now, for the dialog's title: empty for the built-in one.
  const std::u16string& RunScheme() const { return m_runScheme; }

  // Empties the tree, then loads the file (the classic built-in scheme for an empty path,
  // another one for "builtin:NAME") and opens the top item. A file that cannot be read is said,
  // and the classic scheme shown in its place: false then.
  bool ShowScheme(const std::u16string& path);
  const std::u16string& ShownPath() const { return m_shownPath; }
  bool HasUnsavedEdits() const;
  // Before the tree's edits would be lost: asks to save them (to the file shown, else to a new
  // one), to drop them, or to go back. False to go back (also when saving failed).
  bool KeepOrDropEdits();
  // The scope switch as the shown scheme and the user's choice set it.
  bool Scoped() const { return m_scoped; }
  // The user ticked or cleared the scope switch: the shown scheme's root keeps it.
  void SetScoped(bool on);

  // The chooser's entry `index` was picked and applied ("应用"); false when the tree stayed.
  bool ApplyChoice(std::size_t index);
  // "加载列表": asks for a file and shows it.
  void LoadList();
  // "保存列表".
  void SaveList();
  // "恢复默认".
  void RestoreDefault();
  // "删除全部" (the button: asks only when there is something to delete).
  void DeleteAll();
  // "启动时默认加载当前方案" with the chooser's entry `index`.
  void SetStartScheme(std::size_t index);
  // "应用设置": false while the dialog should stay open (edits kept, or the options could not
  // be stored).
  bool Accept(const FormOptions& options, std::size_t chosenIndex);
  // Cancel or close: false to stay; the chooser's paths are stored.
  bool Reject();
  // The user picked a chooser entry (so "应用设置" makes runs use it).
  void MarkChosen() { m_chosen = true; }
  // Scheme files dropped on the tree, in drop order: each replaces the tree in turn and gets an
  // entry of its own (directories are skipped).
  void LoadDroppedFiles(const std::vector<std::u16string>& paths);
  // The session made entry `index` the chooser's current one (inserted when it was new).
  std::function<void(int index)> onChoose;
  // The tree shows another scheme now (the scope switch may have changed with it).
  std::function<void()> onShown;

  // --- the tree's context menu ---
  // Adds a folder or file-type rule under the selected item (or at the top) and selects it;
  // the new item, for the view to open its parent and edit its label, or kNoNode when refused
  // (a file type has no children).
  NodeId AddFolder();
  NodeId AddFileType();
  void DeleteSelected();  // "删除此结点"
  void DeleteAllNodes();  // "删除所有结点"
  // A label edit's end: false (said to the user) when a folder name holds / \ : * ? " < > |.
  bool EndLabelEdit(NodeId item, const std::u16string& text);
  // Flips one of the selected rule's kinds; making a folder rule whole asks for its guard.
  enum class Kind { kPattern, kNocase, kWhole, kKeep };
  void ToggleKind(Kind kind);
  // Whether the menu may offer `kind` for `item`, and whether it is on.
  bool KindAllowed(NodeId item, Kind kind) const;
  bool KindOn(NodeId item, Kind kind) const;
  // A click or the space bar on an item's box.
  void ToggleCheck(NodeId item);

 private:
  NodeId AddItem(const std::u16string& text, int image, int selectedImage);
  void MarkSaved(const std::u16string& path);
  void Choose(int index);
  std::u16string Say(const char* phrase) { return m_ask.Words(phrase); }
  void Tell(const char* phrase, SchemeQuestions::Icon icon);

  SchemeEditor& m_tree;
  SchemeQuestions& m_ask;
  std::function<bool(const std::u16string&)> m_isFile;
  FormOptions m_options;
  SchemeChoices m_choices;
  int m_firstChoice = 0;
  std::u16string m_runScheme;
  std::u16string m_shownPath;  // the file the tree was loaded from or saved to; empty: built-in
  std::string m_savedText;     // the tree as that file holds it
  bool m_chosen = false;       // a scheme was chosen here, so 应用设置 makes runs use it
  bool m_scopeChosen = false;  // the user ticked or cleared the scope switch
  bool m_scoped = true;
  int m_lastChosen = -1;  // the entry the session made current last
};

}  // namespace tamsor

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/status.h"
#include "settings/settings.h"

namespace tamsor {

// The run options of the settings dialog, as its boxes show them.
struct FormOptions {
  bool recycle = true;  // every stored value but 0, an absent one included, means the trash
  bool endClose = false;
  bool miniTray = false;
  bool previewFirst = true;
  bool scopeRules = true;  // none stored: on
};
FormOptions ReadFormOptions();
// Stores the options; the scope switch only when the user touched it (a configuration that
// never chose keeps scoping rules), the scheme runs use only when one was chosen. The first
// failure, with nothing after it written.
Status WriteFormOptions(const FormOptions& options, bool scopeChosen,
                        const std::optional<std::u16string>& chosenScheme);

// What the unticked boxes mean, said beside them: deleted files cannot come back; a click
// deletes without a preview.
struct DeleteNote {
  bool permanent = false;
  bool noPreview = false;
};
inline DeleteNote NoteFor(const FormOptions& o) {
  return {!o.recycle, !o.previewFirst};
}

// A scheme as a person reads it, in the process's language: a built-in one ("builtin:NAME") by
// its title ("内置方案：所有工具链", "Built-in: all toolchains"), a file by its path.
std::u16string SchemeTitle(std::u16string_view scheme);
// One line about a built-in scheme ("builtin:NAME"), in the process's language; else empty.
std::u16string SchemeSummary(std::u16string_view scheme);

// The scheme chooser's entries: the built-in scheme first, then scheme files, then the other
// built-in schemes, and last a command that asks for a scheme file. A face words the first
// and the last itself.
class SchemeChoices {
 public:
  enum class Kind { kDefault, kPath, kBuiltin, kLoadCommand };
  struct Choice {
    Kind kind;
    std::u16string value;      // kPath: the path; kBuiltin: "builtin:NAME"
    std::u16string summary{};  // kBuiltin: one line about it
  };

  SchemeChoices();
  std::size_t size() const { return m_choices.size(); }
  const Choice& at(std::size_t i) const { return m_choices[i]; }
  // Entry i as the list shows it: a path, or a built-in scheme's title (the first and the last
  // entries are worded by the face).
  std::u16string Text(std::size_t i) const { return SchemeTitle(m_choices[i].value); }
  // The entry that is exactly `value` (a path or a "builtin:NAME"), or -1.
  int FindExact(std::u16string_view value) const;
  // A path after the other paths; returns its index.
  int InsertPath(std::u16string path);
  // Its index, inserting it when it is not there.
  int FindOrInsert(const std::u16string& value);
  // The paths, as "TreesList" keeps them.
  std::vector<std::u16string> PathsToStore() const;
  // Entry `index` as the settings store it: the built-in scheme as its marker, whatever the
  // language.
  std::u16string StoredValue(std::size_t index) const;

 private:
  std::vector<Choice> m_choices;
};

// A pair of whole numbers stored as "A,B" (a window's size or place); nothing when the value is
// missing or not such a pair.
std::optional<std::pair<int, int>> ReadNumberPair(std::u16string_view name);
Status WriteNumberPair(std::u16string_view name, int a, int b);
// A window's stored size ("W,H"), never below the smallest it can take.
std::optional<std::pair<int, int>> RememberedSize(std::u16string_view name, int minWidth,
                                                  int minHeight);

// Whether `entry` ("builtin:NAME") names a built-in scheme.
bool IsBuiltinChoice(std::u16string_view entry);
// The built-in scheme's name of such an entry.
std::string BuiltinChoiceName(std::u16string_view entry);

// The scheme the settings dialog shows first: the one runs use when one is stored, else the one
// to start with; empty for the built-in scheme, and when the chosen one cannot be read.
std::u16string SchemeShownFirst(const CleanOptions& options,
                                const std::function<bool(const std::u16string&)>& fileExists);

}  // namespace tamsor

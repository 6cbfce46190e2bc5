// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#include "desktop/settings_form.h"

#include <algorithm>
#include <cstdio>

#include "platform/text.h"
#include "report/scheme_text.h"
#include "scheme/builtin_schemes.h"

namespace tamsor {

// Carries the settings dialog's values to and from the settings store, and works out which schemes
// the dialog lists and shows first. Reading turns missing or malformed values into defaults or
// nothing, while writing hands back the store's Status. A scheme travels as one string, either a
// file path or the built-in prefix plus a name, and IsBuiltinChoice tells the two apart for the
// title, summary and first-shown lookups. SchemeChoices keeps its entries grouped by kind, and
// InsertPath depends on the order its constructor sets up.
FormOptions ReadFormOptions() {
  CleanOptions stored;
  ReadCleanOptions(stored);
  FormOptions o;
  o.recycle = stored.deleteToRecycle != 0;
  o.endClose = stored.endClose == 1;
  o.miniTray = stored.miniTray == 1;
  o.previewFirst = ReadDword(kPreviewFirst).value_or(1) != 0;
  o.scopeRules = ReadDword(kScopeRules).value_or(1) != 0;
  return o;
}

Status WriteFormOptions(const FormOptions& o, bool scopeChosen,
                        const std::optional<std::u16string>& chosenScheme) {
  const std::pair<std::u16string_view, bool> boxes[] = {
      {kDeleteToRecycle, o.recycle},
      {kEndClose, o.endClose},
      {kMiniTray, o.miniTray},
      {kPreviewFirst, o.previewFirst},
  };
  for (const auto& [name, on] : boxes) {
    // Boxes written before a failure keep their new values, since nothing here puts the old ones
    // back.
    if (Status s = WriteDword(name, on ? 1 : 0); !s.ok()) return s;
  }
  if (scopeChosen) {
    if (Status s = WriteDword(kScopeRules, o.scopeRules ? 1 : 0); !s.ok()) return s;
  }
  if (chosenScheme) return WriteString(kCurrentTreeFile, *chosenScheme);
  return Status::Ok();
}

std::optional<std::pair<int, int>> ReadNumberPair(std::u16string_view name) {
  const std::optional<std::u16string> stored = ReadString(name);
  if (!stored) return std::nullopt;
  const std::string text = Utf16ToUtf8(*stored);
  int a = 0;
  int b = 0;
  char end = 0;
  // The trailing %c catches text after the second number: "800,600" converts two fields and
  // passes, "800,600x" converts three and "800" one, so both are refused.
  if (std::sscanf(text.c_str(), "%d,%d%c", &a, &b, &end) != 2) return std::nullopt;
  return std::pair(a, b);
}

Status WriteNumberPair(std::u16string_view name, int a, int b) {
  return WriteString(name, Utf8ToUtf16(std::to_string(a) + "," + std::to_string(b)));
}

std::optional<std::pair<int, int>> RememberedSize(std::u16string_view name, int minWidth,
                                                  int minHeight) {
  const std::optional<std::pair<int, int>> size = ReadNumberPair(name);
  if (!size) return std::nullopt;
  // Each side is raised on its own: a stored 300,900 with a minimum of 400 by 350 gives 400,900.
  return std::pair(std::max(size->first, minWidth), std::max(size->second, minHeight));
}

bool IsBuiltinChoice(std::u16string_view entry) {
  return entry.starts_with(kBuiltinSchemePrefix);
}

std::string BuiltinChoiceName(std::u16string_view entry) {
  return IsBuiltinChoice(entry) ? Utf16ToUtf8(entry.substr(kBuiltinSchemePrefix.size()))
                                : std::string();
}

namespace {

// Null for a file path and for a prefixed name that no built-in scheme has; SchemeTitle then shows
// the raw string and SchemeSummary nothing.
const BuiltinScheme* BuiltinOf(std::u16string_view scheme) {
  if (!IsBuiltinChoice(scheme)) return nullptr;
  const std::string name = BuiltinChoiceName(scheme);
  for (const BuiltinScheme& b : BuiltinSchemes()) {
    if (b.name == name) return &b;
  }
  return nullptr;
}

}  // namespace

std::u16string SchemeTitle(std::u16string_view scheme) {
  const BuiltinScheme* b = BuiltinOf(scheme);
  return b ? BuiltinTitle(*b) : std::u16string(scheme);
}

std::u16string SchemeSummary(std::u16string_view scheme) {
  const BuiltinScheme* b = BuiltinOf(scheme);
  return b ? BuiltinSummary(*b) : std::u16string();
}

SchemeChoices::SchemeChoices() {
  m_choices.push_back({Kind::kDefault, {}});
  for (const BuiltinScheme& b : BuiltinSchemes()) {
    // The classic scheme is already there as the kDefault entry, so listing it again would show it
    // twice.
    if (b.name == kClassicScheme) continue;
    const std::u16string value = std::u16string(kBuiltinSchemePrefix) + Utf8ToUtf16(b.name);
    m_choices.push_back({Kind::kBuiltin, value, SchemeSummary(value)});
  }
  m_choices.push_back({Kind::kLoadCommand, {}});
}

int SchemeChoices::FindExact(std::u16string_view value) const {
  for (std::size_t i = 0; i < m_choices.size(); ++i) {
    const Kind k = m_choices[i].kind;
    if ((k == Kind::kPath || k == Kind::kBuiltin) && m_choices[i].value == value) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

int SchemeChoices::InsertPath(std::u16string path) {
  // Starts at the load command, which must stay last, and steps back over the built-in schemes;
  // entry 0 is never passed. With default, two built-ins and the command, the first path lands at
  // 1 and the next at 2. Entries behind it move up by one, so indices held for them go stale.
  std::size_t at = m_choices.size() - 1;
  while (at > 1 && m_choices[at - 1].kind == Kind::kBuiltin) --at;
  m_choices.insert(m_choices.begin() + static_cast<std::ptrdiff_t>(at),
                   {Kind::kPath, std::move(path)});
  return static_cast<int>(at);
}

int SchemeChoices::FindOrInsert(const std::u16string& value) {
  const int found = FindExact(value);
  return found >= 0 ? found : InsertPath(value);
}

std::vector<std::u16string> SchemeChoices::PathsToStore() const {
  std::vector<std::u16string> paths;
  for (const Choice& c : m_choices) {
    if (c.kind == Kind::kPath) paths.push_back(c.value);
  }
  return paths;
}

std::u16string SchemeChoices::StoredValue(std::size_t index) const {
  if (index >= m_choices.size()) return {};
  return m_choices[index].kind == Kind::kDefault ? std::u16string(kBuiltinSchemeMarker)
                                                 : m_choices[index].value;
}

std::u16string SchemeShownFirst(const CleanOptions& options,
                                const std::function<bool(const std::u16string&)>& fileExists) {
  const std::u16string& current = options.currentTreeFile;
  // The marker means the built-in scheme was chosen on purpose, so it must not fall through to
  // initStartTree as an empty value does.
  const std::u16string start = current == kBuiltinSchemeMarker ? std::u16string()
                               : current.empty()               ? options.initStartTree
                                                               : current;
  if (start.empty()) return {};
  const bool readable = IsBuiltinChoice(start)
                            ? BuiltinSchemeByName(BuiltinChoiceName(start)).has_value()
                            : fileExists(start);
  // An unreadable current scheme gives the built-in one; initStartTree is not tried as a second
  // choice.
  return readable ? start : std::u16string();
}

}  // namespace tamsor

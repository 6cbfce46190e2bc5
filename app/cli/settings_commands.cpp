// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
// tamsor-cli settings show|get|set|set-list|get-list
#include <CLI/CLI.hpp>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <memory>
#include <vector>

#include "app/cli/cli.h"
#include "app/cli/commands.h"
#include "app/cli/printable.h"
#include "platform/text.h"
#include "report/language.h"
#include "report/messages.h"
#include "scheme/builtin_schemes.h"
#include "settings/settings.h"

namespace tamsor {

namespace {

using Kind = KnownSetting::Kind;
using Known = KnownSetting;

// The setting named on the command line, or nullptr (a usage error) when it is not one of ours
// or not of one of the wanted kinds.
const Known* Lookup(CommandContext& ctx, const std::string& name,
                    std::initializer_list<Kind> kinds) {
  // Searches in three steps: the name with a wanted kind, then the name with another kind, then a
  // message listing the names that would do. Callers may return at once on nullptr, as the error
  // is already reported.
  for (const Known& k : KnownSettings()) {
    if (Utf16ToUtf8(k.name) != name) continue;
    for (const Kind wanted : kinds) {
      if (k.kind == wanted) return &k;
    }
  }
  // One of ours, of the other kind: the command that takes it is named.
  for (const Known& k : KnownSettings()) {
    // Reached with a known name only when its kind is not wanted. For example, "get LastPathList"
    // ends here and is pointed to set-list and get-list.
    if (Utf16ToUtf8(k.name) != name) continue;
    Fail(ctx, kExitUsage,
         k.kind == Kind::kList
             ? Say("{} is a list: tamsor-cli settings set-list {} VALUE... or get-list {}",
                   {name, name, name})
             : Say("{} is one value: tamsor-cli settings set {} VALUE or get {}",
                   {name, name, name}));
    return nullptr;
  }
  std::string expected;
  for (const Known& k : KnownSettings()) {
    for (const Kind wanted : kinds) {
      // Names only the settings this command accepts, so "get-list" with an unknown name does not
      // suggest single values.
      if (k.kind == wanted) expected += (expected.empty() ? "" : ", ") + Utf16ToUtf8(k.name);
    }
  }
  Fail(ctx, kExitUsage, Say("unknown setting '{}' (expected one of: {})", {name, expected}));
  return nullptr;
}

// Returns KIND, a tab and the value, so the caller adds only the name in front. Data that is
// neither a number nor a string is shown as hex digits.
std::string FormatValue(const StoredSetting& value) {
  const std::string& data = value.data;
  if (value.kind == StoredSetting::Kind::kDword) {
    std::int32_t v = 0;
    std::memcpy(&v, data.data(), 4);
    return "dword\t" + std::to_string(v);
  }
  if (value.kind == StoredSetting::Kind::kString) {
    std::u16string s;
    // Two bytes make one UTF-16 unit, the low byte first: 41 00 gives U+0041, "A". The condition i
    // + 1 < size drops an odd last byte instead of reading past the end. The casts to unsigned
    // char matter, since a negative char would be sign-extended and spoil the other half of the
    // unit.
    for (std::size_t i = 0; i + 1 < data.size(); i += 2) {
      s.push_back(static_cast<char16_t>(static_cast<unsigned char>(data[i]) |
                                        static_cast<unsigned char>(data[i + 1]) << 8));
    }
    return "string\t" + Utf16ToUtf8(s);
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  for (const char c : data) {
    // The high four bits come first, so the byte 0xAF becomes "af".
    hex += kHex[(static_cast<unsigned char>(c) >> 4) & 0xF];
    hex += kHex[static_cast<unsigned char>(c) & 0xF];
  }
  return "binary\t" + hex;
}

// A store that cannot be read is said, naming it, and nothing is done: a usage error, since
// the answer is to move it aside.
bool StoreReadable(CommandContext& ctx) {
  const Status s = CheckSettingsStore();
  if (s.ok()) return true;
  ctx.err << "tamsor-cli: "
          << Say("{}; move it aside to start from the defaults", {Printable(s.message())}) << '\n';
  ctx.exitCode = kExitUsage;
  return false;
}

const char* KindWord(Kind kind) {
  return kind == Kind::kDword ? "dword" : kind == Kind::kString ? "string" : "list";
}

// Prints every stored value as NAME<TAB>KIND<TAB>VALUE, then each known setting that is not
// stored with its default: NAME<TAB>KIND<TAB>DEFAULT<TAB>default.
void Show(CommandContext& ctx) {
  // Checked before reading, so a damaged store is reported and is not listed as if each setting
  // had its default.
  if (!StoreReadable(ctx)) return;
  const std::optional<std::vector<StoredSetting>> all = ReadAllSettings();
  if (!all) {
    Fail(ctx, kExitFailed, Say("cannot read the settings in {}", {SettingsStorePath()}));
    return;
  }
  for (const StoredSetting& value : *all) {
    ctx.out << Utf16ToUtf8(value.name) << '\t' << FormatValue(value) << '\n';
  }
  for (const Known& k : KnownSettings()) {
    // A list also counts as stored when values exist under its name and a backslash. The backslash
    // is part of the prefix so that another setting whose name merely starts with the list's name
    // does not make the list look stored.
    const bool stored = std::any_of(all->begin(), all->end(), [&k](const StoredSetting& v) {
      return v.name == k.name ||
             (k.kind == Kind::kList && v.name.starts_with(std::u16string(k.name) + u"\\"));
    });
    if (stored) continue;
    ctx.out << Utf16ToUtf8(k.name) << '\t' << KindWord(k.kind) << '\t' << Utf16ToUtf8(k.defaultText)
            << "\tdefault\n";
  }
}

// Standard output carries just the value, stored or default, so a script can read it directly.
// That it is the default is said on the error stream, and the exit code is left alone.
void Get(CommandContext& ctx, const std::string& name) {
  const Known* k = Lookup(ctx, name, {Kind::kDword, Kind::kString});
  if (!k || !StoreReadable(ctx)) return;
  if (k->kind == Kind::kDword) {
    // No value falls through to the default below, while a stored 0 is a value and is printed.
    if (const std::optional<int> v = ReadDword(k->name)) {
      ctx.out << *v << '\n';
      return;
    }
  } else if (const std::optional<std::u16string> v = ReadString(k->name)) {
    ctx.out << Utf16ToUtf8(*v) << '\n';
    return;
  }
  ctx.out << Utf16ToUtf8(k->defaultText) << '\n';
  ctx.err << "tamsor-cli: " << Say("{} is not stored; that is its default", {name}) << '\n';
}

// Checks the value before writing, so a refused one leaves the stored setting as it was. Length,
// language and scheme name are checked before the store is even looked at; numbers are parsed and
// range-checked just before they are written.
void Set(CommandContext& ctx, const std::string& name, const std::string& value) {
  const Known* k = Lookup(ctx, name, {Kind::kDword, Kind::kString});
  if (!k) return;
  // Counted after conversion, because the limit is in UTF-16 units: a character outside the basic
  // plane, such as an emoji, counts as two though it is four bytes in UTF-8.
  if (k->kind == Kind::kString && Utf8ToUtf16(value).size() > kMaxSettingChars) {
    Fail(ctx, kExitUsage,
         Say("{} takes at most {} characters (UTF-16 code units)",
             {name, std::to_string(kMaxSettingChars)}));
    return;
  }
  // An empty value skips the check on purpose: it stands for the locale's language.
  if (k->name == kLanguage && !value.empty() && !ParseLanguage(Utf8ToUtf16(value))) {
    Fail(ctx, kExitUsage, Say("{} is zh, en, or empty for the locale's, not '{}'", {name, value}));
    return;
  }
  // A scheme that is not there would fail every run that follows.
  if (k->name == kCurrentTreeFile && value.starts_with(Utf16ToUtf8(kBuiltinSchemePrefix)) &&
      !BuiltinSchemeByName(value.substr(kBuiltinSchemePrefix.size()))) {
    Fail(ctx, kExitUsage,
         Say("{}: there is no built-in scheme '{}' (tamsor-cli scheme list names them)",
             {name, value.substr(kBuiltinSchemePrefix.size())}));
    return;
  }
  if (!StoreReadable(ctx)) return;
  Status stored;
  if (k->kind == Kind::kDword) {
    int n = 0;
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
    // The whole text has to be the number. For "12x" from_chars yields 12 without an error but
    // stops at the x, so only the comparison of end refuses it. Empty text, a leading space or
    // plus sign and a number too large for int set ec.
    if (ec != std::errc() || end != value.data() + value.size()) {
      Fail(ctx, kExitUsage, Say("{} takes a whole number, not '{}'", {name, value}));
      return;
    }
    // Both limits are allowed values themselves.
    if (n < k->low || n > k->high) {
      Fail(ctx, kExitUsage,
           Say("{} takes a whole number from {} to {}, not '{}'",
               {name, std::to_string(k->low), std::to_string(k->high), value}));
      return;
    }
    stored = WriteDword(k->name, n);
  } else {
    stored = WriteString(k->name, Utf8ToUtf16(value));
  }
  // Covers both kinds of write; success prints nothing.
  if (!stored.ok()) {
    Fail(ctx, kExitFailed,
         Say("cannot store {} in {}: {}", {name, SettingsStorePath(), Say(stored.message())}));
  }
}

// Replaces the whole list and does not append to it. Called without values it writes an empty
// list, which is different from unset, where the setting is taken out of the store.
void SetList(CommandContext& ctx, const std::string& name, const std::vector<std::string>& values) {
  const Known* k = Lookup(ctx, name, {Kind::kList});
  if (!k) return;
  std::vector<std::u16string> list;
  for (const std::string& v : values) list.push_back(Utf8ToUtf16(v));
  // Each entry is checked before anything is written, so one that is too long leaves the stored
  // list untouched.
  for (const std::u16string& v : list) {
    if (v.size() > kMaxSettingChars) {
      Fail(ctx, kExitUsage,
           Say("an entry of {} takes at most {} characters (UTF-16 code units)",
               {name, std::to_string(kMaxSettingChars)}));
      return;
    }
  }
  if (!StoreReadable(ctx)) return;
  if (Status stored = WriteList(k->name, list); !stored.ok()) {
    Fail(ctx, kExitFailed,
         Say("cannot store {} in {}: {}", {name, SettingsStorePath(), Say(stored.message())}));
  }
}

void Unset(CommandContext& ctx, const std::string& name) {
  // All three kinds are accepted, so Lookup can fail here only for a name that is not a known
  // setting.
  const Known* k = Lookup(ctx, name, {Kind::kDword, Kind::kString, Kind::kList});
  if (!k || !StoreReadable(ctx)) return;
  if (Status s = UnsetSetting(k->name); !s.ok()) {
    Fail(ctx, kExitFailed,
         Say("cannot store {} in {}: {}", {name, SettingsStorePath(), Say(s.message())}));
  }
}

void GetList(CommandContext& ctx, const std::string& name) {
  const Known* k = Lookup(ctx, name, {Kind::kList});
  if (!k || !StoreReadable(ctx)) return;
  const std::optional<std::vector<std::u16string>> list = ReadList(k->name);
  // A missing result is a failure here, unlike in Get, where it selects the default. An empty list
  // is fine and prints nothing.
  if (!list) {
    Fail(ctx, kExitFailed, Say("cannot read {} from {}", {name, SettingsStorePath()}));
    return;
  }
  for (const std::u16string& v : *list) ctx.out << Utf16ToUtf8(v) << '\n';
}

}  // namespace

// The callbacks run during parsing, after this function has returned, so they share ownership of
// the strings the options are bound to; ctx is held by reference and must still exist then. One
// name serves several subcommands, which works because require_subcommand(1) lets exactly one of
// them be used.
void AddSettingsCommands(CLI::App& app, CommandContext& ctx) {
  CLI::App* settings = app.add_subcommand("settings", "Read and change the stored settings");
  settings->require_subcommand(1);
  auto name = std::make_shared<std::string>();
  auto value = std::make_shared<std::string>();
  auto values = std::make_shared<std::vector<std::string>>();

  settings
      ->add_subcommand("show",
                       "Print every stored value, NAME<TAB>KIND<TAB>VALUE, then each setting not "
                       "stored with its default, NAME<TAB>KIND<TAB>DEFAULT<TAB>default")
      ->callback([&ctx] { Show(ctx); });

  CLI::App* get = settings->add_subcommand(
      "get", "Print one value (its default, said on stderr, when none is stored)");
  get->add_option("NAME", *name, "Setting name")->type_name("")->required();
  get->callback([&ctx, name] { Get(ctx, *name); });

  CLI::App* set = settings->add_subcommand("set", "Store one option or scheme name");
  set->add_option("NAME", *name, "Setting name")->type_name("")->required();
  set->add_option("VALUE", *value, "New value")->type_name("")->required();
  set->callback([&ctx, name, value] { Set(ctx, *name, *value); });

  CLI::App* unset =
      settings->add_subcommand("unset", "Take a value or list out of the store: its default again");
  unset->add_option("NAME", *name, "Setting name")->type_name("")->required();
  unset->callback([&ctx, name] { Unset(ctx, *name); });

  CLI::App* setList = settings->add_subcommand("set-list", "Replace a stored list");
  setList->add_option("NAME", *name, "LastPathList or TreesList")->type_name("")->required();
  // Not required, unlike the value of "set": leaving the entries out is how a list is stored
  // empty.
  setList->add_option("VALUE", *values, "Entries, in order")->type_name("");
  setList->callback([&ctx, name, values] { SetList(ctx, *name, *values); });

  CLI::App* getList = settings->add_subcommand("get-list", "Print a stored list, one entry a line");
  getList->add_option("NAME", *name, "LastPathList or TreesList")->type_name("")->required();
  getList->callback([&ctx, name] { GetList(ctx, *name); });
}

}  // namespace tamsor

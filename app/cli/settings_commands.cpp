// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
// tamsor-cli settings show|get|set|set-list|get-list
#include <CLI/CLI.hpp>

#include <charconv>
#include <cstring>
#include <memory>
#include <vector>

#include "app/cli/cli.h"
#include "app/cli/commands.h"
#include "platform/text.h"
#include "settings/settings.h"

namespace tamsor {

namespace {

enum class Kind { kDword, kString, kList };

struct Known {
  std::u16string_view name;
  Kind kind;
};

constexpr Known kKnown[] = {
    {kDeleteToRecycle, Kind::kDword},  {kEndClose, Kind::kDword},
    {kMiniTray, Kind::kDword},         {kSavePathList, Kind::kDword},
    {kCurrentTreeFile, Kind::kString}, {kInitStartTree, Kind::kString},
    {kLastPathList, Kind::kList},      {kTreesList, Kind::kList},
    {kPreviewFirst, Kind::kDword},     {kLogShown, Kind::kDword},
    {kWindowPos, Kind::kString},       {kOlderThanDays, Kind::kDword},
    {kScopeRules, Kind::kDword},       {kIncludeTracked, Kind::kDword},
};

// The setting named on the command line, or nullptr (a usage error) when it is not one of ours
// or not of one of the wanted kinds.
const Known* Lookup(CommandContext& ctx, const std::string& name,
                    std::initializer_list<Kind> kinds) {
  for (const Known& k : kKnown) {
    if (Utf16ToUtf8(k.name) != name) continue;
    for (const Kind wanted : kinds) {
      if (k.kind == wanted) return &k;
    }
  }
  std::string expected;
  for (const Known& k : kKnown) {
    for (const Kind wanted : kinds) {
      if (k.kind == wanted) expected += (expected.empty() ? "" : ", ") + Utf16ToUtf8(k.name);
    }
  }
  ctx.err << "tamsor-cli: unknown setting '" << name << "' (expected one of: " << expected << ")\n";
  ctx.exitCode = kExitUsage;
  return nullptr;
}

std::string FormatValue(const StoredSetting& value) {
  const std::string& data = value.data;
  if (value.kind == StoredSetting::Kind::kDword) {
    std::int32_t v = 0;
    std::memcpy(&v, data.data(), 4);
    return "dword\t" + std::to_string(v);
  }
  if (value.kind == StoredSetting::Kind::kString) {
    std::u16string s;
    for (std::size_t i = 0; i + 1 < data.size(); i += 2) {
      s.push_back(static_cast<char16_t>(static_cast<unsigned char>(data[i]) |
                                        static_cast<unsigned char>(data[i + 1]) << 8));
    }
    return "string\t" + Utf16ToUtf8(s);
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  for (const char c : data) {
    hex += kHex[(static_cast<unsigned char>(c) >> 4) & 0xF];
    hex += kHex[static_cast<unsigned char>(c) & 0xF];
  }
  return "binary\t" + hex;
}

// Prints every stored value as NAME<TAB>KIND<TAB>VALUE.
void Show(CommandContext& ctx) {
  const std::optional<std::vector<StoredSetting>> all = ReadAllSettings();
  if (!all) {
    ctx.err << "tamsor-cli: cannot read the settings in " << SettingsStorePath() << '\n';
    ctx.exitCode = kExitFailed;
    return;
  }
  for (const StoredSetting& value : *all) {
    ctx.out << Utf16ToUtf8(value.name) << '\t' << FormatValue(value) << '\n';
  }
}

void Get(CommandContext& ctx, const std::string& name) {
  const Known* k = Lookup(ctx, name, {Kind::kDword, Kind::kString});
  if (!k) return;
  if (k->kind == Kind::kDword) {
    ctx.out << ReadDword(k->name).value_or(-1) << '\n';
    return;
  }
  const std::optional<std::u16string> value = ReadString(k->name);
  if (!value) {
    ctx.exitCode = kExitFailed;
    return;
  }
  ctx.out << Utf16ToUtf8(*value) << '\n';
}

void Set(CommandContext& ctx, const std::string& name, const std::string& value) {
  const Known* k = Lookup(ctx, name, {Kind::kDword, Kind::kString});
  if (!k) return;
  bool ok = false;
  if (k->kind == Kind::kDword) {
    int n = 0;
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
    if (ec != std::errc() || end != value.data() + value.size()) {
      ctx.err << "tamsor-cli: " << name << " takes a whole number, not '" << value << "'\n";
      ctx.exitCode = kExitUsage;
      return;
    }
    ok = WriteDword(k->name, n);
  } else {
    ok = WriteString(k->name, Utf8ToUtf16(value));
  }
  if (!ok) {
    ctx.err << "tamsor-cli: cannot store " << name << " in " << SettingsStorePath() << '\n';
    ctx.exitCode = kExitFailed;
  }
}

void SetList(CommandContext& ctx, const std::string& name, const std::vector<std::string>& values) {
  const Known* k = Lookup(ctx, name, {Kind::kList});
  if (!k) return;
  std::vector<std::u16string> list;
  for (const std::string& v : values) list.push_back(Utf8ToUtf16(v));
  if (!WriteList(k->name, list)) {
    ctx.err << "tamsor-cli: cannot store " << name << " in " << SettingsStorePath() << '\n';
    ctx.exitCode = kExitFailed;
  }
}

void GetList(CommandContext& ctx, const std::string& name) {
  const Known* k = Lookup(ctx, name, {Kind::kList});
  if (!k) return;
  const std::optional<std::vector<std::u16string>> list = ReadList(k->name);
  if (!list) {
    ctx.err << "tamsor-cli: cannot read " << name << " from " << SettingsStorePath() << '\n';
    ctx.exitCode = kExitFailed;
    return;
  }
  for (const std::u16string& v : *list) ctx.out << Utf16ToUtf8(v) << '\n';
}

}  // namespace

void AddSettingsCommands(CLI::App& app, CommandContext& ctx) {
  CLI::App* settings = app.add_subcommand("settings", "Read and change the stored settings");
  settings->require_subcommand(1);
  auto name = std::make_shared<std::string>();
  auto value = std::make_shared<std::string>();
  auto values = std::make_shared<std::vector<std::string>>();

  settings->add_subcommand("show", "Print every stored value: NAME<TAB>KIND<TAB>VALUE")
      ->callback([&ctx] { Show(ctx); });

  CLI::App* get = settings->add_subcommand("get", "Print one value (-1 for an absent option)");
  get->add_option("NAME", *name, "Setting name")->required();
  get->callback([&ctx, name] { Get(ctx, *name); });

  CLI::App* set = settings->add_subcommand("set", "Store one option or scheme name");
  set->add_option("NAME", *name, "Setting name")->required();
  set->add_option("VALUE", *value, "New value")->required();
  set->callback([&ctx, name, value] { Set(ctx, *name, *value); });

  CLI::App* setList = settings->add_subcommand("set-list", "Replace a stored list");
  setList->add_option("NAME", *name, "LastPathList or TreesList")->required();
  setList->add_option("VALUE", *values, "Entries, in order");
  setList->callback([&ctx, name, values] { SetList(ctx, *name, *values); });

  CLI::App* getList = settings->add_subcommand("get-list", "Print a stored list, one entry a line");
  getList->add_option("NAME", *name, "LastPathList or TreesList")->required();
  getList->callback([&ctx, name] { GetList(ctx, *name); });
}

}  // namespace tamsor

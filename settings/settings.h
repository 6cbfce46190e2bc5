// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#pragma once

#include <optional>

#include <string>
#include <vector>
#include "platform/status.h"

namespace tamsor {

// The key everything lives under, and its names.
inline constexpr std::u16string_view kSettingsKey = u"Software\\Tamsor";
inline constexpr std::u16string_view kDeleteToRecycle = u"DeleteToRecycle";
inline constexpr std::u16string_view kEndClose = u"EndClose";
inline constexpr std::u16string_view kMiniTray = u"MiniTray";
inline constexpr std::u16string_view kSavePathList = u"SavePathList";
inline constexpr std::u16string_view kCurrentTreeFile = u"CurrentTreeFile";
inline constexpr std::u16string_view kInitStartTree = u"InitStartTree";
inline constexpr std::u16string_view kLastPathList = u"LastPathList";
inline constexpr std::u16string_view kTreesList = u"TreesList";
// A run shows what it would delete and waits for a yes, unless this is 0.
inline constexpr std::u16string_view kPreviewFirst = u"PreviewBeforeDelete";
// The main window as it was closed: "X,Y" of its top-left corner, and 1 when the log showed.
inline constexpr std::u16string_view kWindowPos = u"WindowPos";
inline constexpr std::u16string_view kLogShown = u"LogShown";
// Its width and, with the log shown, its height: "W,H".
inline constexpr std::u16string_view kWindowSize = u"WindowSize";
// Its height with the log hidden.
inline constexpr std::u16string_view kHiddenLogHeight = u"HiddenLogHeight";
// The settings dialog's size without the live preview: "W,H".
inline constexpr std::u16string_view kSettingsSize = u"SettingsSize";
// The preview's and the text viewer's sizes: "W,H".
inline constexpr std::u16string_view kPreviewSize = u"PreviewSize";
inline constexpr std::u16string_view kViewerSize = u"ViewerSize";
// A listed directory's folder in which anything changed within this many days is left alone;
// 0 or none: no such limit.
inline constexpr std::u16string_view kOlderThanDays = u"OlderThanDays";
// Rules below a folder rule apply only inside folders of that name, even in a scheme of the
// classic format, unless this is 0.
inline constexpr std::u16string_view kScopeRules = u"ScopeRules";
// Files that git tracks are deleted too when this is 1; by default they stay.
inline constexpr std::u16string_view kIncludeTracked = u"IncludeTracked";
// In a git work tree, folders named build, out, bin... go whole even where git does not ignore
// them when this is 1; by default they are walked instead.
inline constexpr std::u16string_view kIncludeUnignored = u"IncludeUnignored";
// How many threads remove at once; 0 or none: as many as suit the machine.
inline constexpr std::u16string_view kJobs = u"Jobs";
// The programs' language: "zh" or "en"; empty or none: the locale's.
inline constexpr std::u16string_view kLanguage = u"Language";

// The stored "CurrentTreeFile" that means the built-in scheme (as does an empty one).
inline constexpr std::u16string_view kBuiltinSchemeMarker = u"默认目录树结构 ...";
// A stored "CurrentTreeFile" of "builtin:NAME" means the built-in scheme NAME.
inline constexpr std::u16string_view kBuiltinSchemePrefix = u"builtin:";

// The longest string a setting or list entry stores, in UTF-16 code units.
inline constexpr std::size_t kMaxSettingChars = 4095;

// Every call opens the store, does one thing in one transaction and closes it again; nothing is
// cached, so a value written anywhere is what the next read anywhere sees.

// Typed reads and writes. A read gives nothing when the value is absent, cannot be read, or (a
// string) is longer than kMaxSettingChars; a write says why when nothing was stored.
std::optional<int> ReadDword(std::u16string_view name);
Status WriteDword(std::u16string_view name, int value);
std::optional<std::u16string> ReadString(std::u16string_view name);
Status WriteString(std::u16string_view name, std::u16string_view value);
// A list subkey's entries in their stored order (values whose name is longer than four
// characters, or whose data is too long, are skipped); nothing when the store cannot be opened.
std::optional<std::vector<std::u16string>> ReadList(std::u16string_view name);
// Replaces the whole list, named "1".."n", in one transaction: on any failure (an entry longer
// than kMaxSettingChars included) the old list stays whole.
Status WriteList(std::u16string_view name, const std::vector<std::u16string>& values);
// Takes a setting out of the store: read, it has its default again (a list: empty).
Status UnsetSetting(std::u16string_view name);

// Where the settings are stored, for messages.
std::string SettingsStorePath();
// The stored language choice, read without making a store where there is none ("" for none).
std::u16string StoredLanguage();

// Ok when the store can be opened and read (a missing one is made, empty); else why, naming
// the file. Every read of a store that fails this gives nothing, as for an absent value.
Status CheckSettingsStore();
// Moves a damaged store aside (to PATH.damaged-YYYYmmdd-HHMMSS), so that the next use starts
// from the defaults; *movedTo says where it went.
Status MoveSettingsStoreAside(std::string* movedTo);

// A known setting's kind and what a run takes when none is stored.
struct KnownSetting {
  enum class Kind { kDword, kString, kList };
  std::u16string_view name;
  Kind kind;
  std::u16string_view defaultText;  // as `settings get` prints it; "" for none
  // A DWORD's values that mean something; any other is refused when set.
  int low = 0;
  int high = 0x7fffffff;
};
// Every setting the programs read, in a fixed order.
const std::vector<KnownSetting>& KnownSettings();

// One stored value as it is, whatever its name: `name` is relative to the settings key (a list
// entry's is "TreesList\\1"), `data` the stored bytes (a DWORD's four, little-endian; a
// string's UTF-16LE).
struct StoredSetting {
  enum class Kind { kDword, kString, kOther };
  std::u16string name;
  Kind kind = Kind::kOther;
  std::string data;
};
// Every value under the settings key and its subkeys, in the store's order; nothing when the
// store cannot be read.
std::optional<std::vector<StoredSetting>> ReadAllSettings();

// The six single settings, read together.
struct CleanOptions {
  int miniTray = 0;
  int deleteToRecycle = 1;
  int endClose = 0;
  int savePathList = 0;
  std::u16string initStartTree;
  std::u16string currentTreeFile;
};

// Reads "DeleteToRecycle", "EndClose", "MiniTray", "SavePathList", "CurrentTreeFile" and
// "InitStartTree", in that order; a value that is not stored reads -1 (or stays empty).
void ReadCleanOptions(CleanOptions& options);

// What a run takes from the stored settings, for the front ends to put into their requests.
struct RunSettings {
  std::string scheme;  // the chosen scheme file; empty: the built-in scheme
  std::string preset;  // a built-in scheme chosen by name, else empty
  int recycle = 1;     // 0 permanently; any other value, or none stored, into the trash
  bool endClose = false;
  int olderThanDays = 0;
  bool scopeRules = true;         // none stored: on
  bool includeTracked = false;    // none stored: off
  bool includeUnignored = false;  // none stored: off
  int jobs = 0;                   // none stored: as many as suit the machine
};
RunSettings ReadRunSettings();

}  // namespace tamsor

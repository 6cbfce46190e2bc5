// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#include "settings/settings.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "platform/registry.h"
#include "platform/task_pool.h"
#include "platform/text.h"

namespace tamsor {

namespace {

// Reads and writes the program's settings in a registry-style store. Single values lie directly
// under kSettingsKey, while each list has a subkey of its own whose values are named 1, 2, 3 and
// so on. Reads open the store without creating it and report a missing or unusable value as an
// empty optional, leaving the fallback to the caller; writes go through a creating open and return
// a Status. Strings are stored as UTF-16 bytes, low byte first, and Utf16Bytes and StoredText must
// stay exact counterparts.
constexpr std::size_t kStringBufferBytes = (kMaxSettingChars + 1) * 2;
// List entries are read with a five-unit name buffer: names of up to four characters.
constexpr std::size_t kListNameChars = 5;

// An empty name gives the settings key itself, which is where single values are kept; a list's
// name gives the subkey one level below.
std::u16string SettingsSubKey(std::u16string_view name) {
  std::u16string path(kSettingsKey);
  if (!name.empty()) {
    path += u'\\';
    path += name;
  }
  return path;
}

// Opens the store and creates-or-opens the key.
Status OpenKey(Registry& reg, std::u16string_view subkey, Registry::KeyId& key) {
  Status s = reg.Open();
  if (s.ok()) s = reg.CreateKey(SettingsSubKey(subkey), &key);
  return s;
}

// Opens the store and the key to read them; ENOENT, and nothing made, where either is missing.
Status FindKey(Registry& reg, std::u16string_view subkey, Registry::KeyId& key) {
  Status s = reg.Open({}, false);
  if (s.ok()) s = reg.FindKey(SettingsSubKey(subkey), &key);
  return s;
}

Status TooLong() {
  return Status::Error(ENAMETOOLONG, "longer than " + std::to_string(kMaxSettingChars) +
                                         " characters (UTF-16 code units)");
}

// Splitting by shifts fixes the byte order whatever the machine: U+0141 becomes the bytes 41 01.
// No terminating NUL is added, and StoredText needs none.
std::string Utf16Bytes(std::u16string_view s) {
  std::string bytes(s.size() * 2, '\0');
  for (std::size_t i = 0; i < s.size(); ++i) {
    bytes[2 * i] = static_cast<char>(s[i] & 0xFF);
    bytes[2 * i + 1] = static_cast<char>(s[i] >> 8);
  }
  return bytes;
}

// The characters of stored string data: byte count halved, cut at the first NUL.
std::u16string StoredText(const std::string& data) {
  std::u16string s;
  // An odd last byte is ignored: five bytes give two characters.
  for (std::size_t i = 0; i + 1 < data.size(); i += 2) {
    // Going through unsigned char prevents sign extension, which would turn a low byte of 0x80
    // into 0xFF80 where char is signed.
    const auto c = static_cast<char16_t>(static_cast<unsigned char>(data[i]) |
                                         static_cast<unsigned char>(data[i + 1]) << 8);
    if (c == 0) break;
    s.push_back(c);
  }
  return s;
}

// The store's settings key, opened once for any number of reads: each open of the store is a
// few dozen calls into the file system, and a run reads a dozen values.
class SettingsReader {
 public:
  // The outcome is kept for the object's lifetime: after a failed open, each read returns nothing
  // and the open is not tried again.
  SettingsReader() { m_found = FindKey(m_reg, {}, m_key).ok(); }

  std::optional<int> Dword(std::u16string_view name) {
    std::string data;
    if (!m_found || !m_reg.QueryValue(m_key, std::u16string(name), nullptr, &data, 4).ok()) {
      return std::nullopt;
    }
    // The bytes read land on a value preset to -1, as the query into the result does.
    std::uint32_t bits = 0xFFFF'FFFFU;
    // The copy length is the stored length, so this depends on the limit of 4 passed to
    // QueryValue. Shorter data replaces only the first bytes: on a little-endian machine the
    // single byte 05 gives 0xFFFFFF05, which is -251, and empty data gives -1.
    std::memcpy(&bits, data.data(), data.size());
    int result = 0;
    std::memcpy(&result, &bits, sizeof result);
    return result;
  }

  std::optional<std::u16string> String(std::u16string_view name) {
    std::string data;
    if (!m_found ||
        !m_reg.QueryValue(m_key, std::u16string(name), nullptr, &data, kStringBufferBytes).ok()) {
      return std::nullopt;
    }
    std::u16string text = StoredText(data);
    // The buffer has room for one code unit beyond the limit, for a terminating NUL. Data that
    // fills it without a NUL decodes to one unit too many and is refused here.
    if (text.size() > kMaxSettingChars) return std::nullopt;
    return text;
  }

 private:
  Registry m_reg;
  Registry::KeyId m_key = 0;
  bool m_found = false;
};

}  // namespace

// Opens the store for this one value; code that needs several should share one SettingsReader, as
// ReadRunSettings does.
std::optional<int> ReadDword(std::u16string_view name) {
  return SettingsReader().Dword(name);
}

Status WriteDword(std::u16string_view name, int value) {
  Registry reg;
  Registry::KeyId key = 0;
  if (Status s = OpenKey(reg, {}, key); !s.ok()) return s;
  std::string data(4, '\0');
  const auto bits = static_cast<std::uint32_t>(value);
  // Copies the value in the machine's own byte order, matching the copy in SettingsReader::Dword.
  std::memcpy(data.data(), &bits, 4);
  return reg.SetValue(key, std::u16string(name), kDwordValue, data);
}

std::optional<std::u16string> ReadString(std::u16string_view name) {
  return SettingsReader().String(name);
}

Status WriteString(std::u16string_view name, std::u16string_view value) {
  // Checked before the store is opened, so a refused value does not create a store or key.
  if (value.size() > kMaxSettingChars) return TooLong();
  Registry reg;
  Registry::KeyId key = 0;
  if (Status s = OpenKey(reg, {}, key); !s.ok()) return s;
  return reg.SetValue(key, std::u16string(name), kStringValue, Utf16Bytes(std::u16string(value)));
}

std::optional<std::vector<std::u16string>> ReadList(std::u16string_view name) {
  Registry reg;
  Registry::KeyId key = 0;
  // One transaction: a writer replacing the list meanwhile is seen whole or not at all.
  // A list never written reads as an empty one, with no store made for it.
  const Status opened = reg.Open({}, false);
  if (opened.errnum() == ENOENT) return std::vector<std::u16string>();
  if (!opened.ok() || !reg.Begin().ok()) return std::nullopt;
  // Ends the transaction on every return below. It is declared after reg and therefore destroyed
  // before it, and rolling back loses nothing because only reads happen here.
  struct EndRead {
    Registry& reg;
    ~EndRead() { reg.Rollback(); }
  } endRead{reg};
  // A missing list is an empty list, but any other failure is nullopt, so callers can tell
  // "nothing stored" from "could not read".
  if (const Status found = reg.FindKey(SettingsSubKey(name), &key); found.errnum() == ENOENT) {
    return std::vector<std::u16string>();
  } else if (!found.ok()) {
    return std::nullopt;
  }
  std::uint32_t count = 0;
  if (!reg.QueryInfoKey(key, &count).ok()) return std::nullopt;
  std::vector<std::u16string> values;
  for (std::uint32_t i = 0; i < count; ++i) {
    std::string data;
    if (!reg.EnumValue(key, i, kListNameChars, nullptr, nullptr, &data, kStringBufferBytes).ok()) {
      // One unreadable entry is skipped and the rest of the list is still returned;
      // ReadAllSettings instead gives up as a whole.
      continue;
    }
    std::u16string text = StoredText(data);
    if (text.size() <= kMaxSettingChars) values.push_back(std::move(text));
  }
  return values;
}

Status WriteList(std::u16string_view name, const std::vector<std::u16string>& values) {
  // All values are measured before anything is deleted, so one overlong entry leaves the stored
  // list as it was.
  for (const std::u16string& v : values) {
    if (v.size() > kMaxSettingChars) return TooLong();
  }
  Registry reg;
  Registry::KeyId key = 0;
  Status s = reg.Open();
  if (s.ok()) s = reg.Begin();
  if (!s.ok()) return s;
  // The old subkey goes first because writing only overwrites equal names: replacing five entries
  // with two would otherwise leave 3, 4 and 5 behind.
  s = reg.DeleteTree(SettingsSubKey(name));
  if (s.ok()) s = reg.CreateKey(SettingsSubKey(name), &key);
  for (std::size_t j = 0; s.ok() && j < values.size(); ++j) {
    s = reg.SetValue(key, AsciiToUtf16(std::to_string(j + 1)), kStringValue, Utf16Bytes(values[j]));
  }
  if (s.ok()) s = reg.Commit();
  // Also reached when Commit itself fails, so the transaction is not left open.
  if (!s.ok()) reg.Rollback();
  return s;
}

Status UnsetSetting(std::u16string_view name) {
  Registry reg;
  Registry::KeyId key = 0;
  // Nothing stored yet: nothing to take out.
  Status opened = reg.Open({}, false);
  if (opened.errnum() == ENOENT) return {};
  if (!opened.ok()) return opened;
  reg.Close();
  if (Status s = OpenKey(reg, {}, key); !s.ok()) return s;
  // The name may belong to a single value or to a list's subkey, so both places are cleared. If
  // removing the value fails, the subkey is left untouched.
  if (Status s = reg.DeleteValue(key, std::u16string(name)); !s.ok()) return s;
  return reg.DeleteTree(SettingsSubKey(name));
}

std::string SettingsStorePath() {
  return RegistryPath();
}

// Gives an empty string both when no store exists and when the value is absent or unreadable.
std::u16string StoredLanguage() {
  if (!RegistryExists()) return {};
  return ReadString(kLanguage).value_or(std::u16string());
}

// The table is built on the first call and lives until the program ends, so the reference may be
// kept. Its default texts agree with the fallbacks in ReadRunSettings, such as 1 for kScopeRules
// and 0 for kJobs; change both together.
const std::vector<KnownSetting>& KnownSettings() {
  using Kind = KnownSetting::Kind;
  static const std::vector<KnownSetting> known = {
      {kDeleteToRecycle, Kind::kDword, u"1", 0, 1},
      {kEndClose, Kind::kDword, u"0", 0, 1},
      {kMiniTray, Kind::kDword, u"0", 0, 1},
      {kSavePathList, Kind::kDword, u"0", 0, 1},
      {kCurrentTreeFile, Kind::kString, u""},
      {kInitStartTree, Kind::kString, u""},
      {kLastPathList, Kind::kList, u""},
      {kTreesList, Kind::kList, u""},
      {kPreviewFirst, Kind::kDword, u"1", 0, 1},
      {kLogShown, Kind::kDword, u"0", 0, 1},
      {kWindowPos, Kind::kString, u""},
      {kWindowSize, Kind::kString, u""},
      {kOlderThanDays, Kind::kDword, u"0", 0, 1000000},
      {kScopeRules, Kind::kDword, u"1", 0, 1},
      {kIncludeTracked, Kind::kDword, u"0", 0, 1},
      {kIncludeUnignored, Kind::kDword, u"0", 0, 1},
      {kJobs, Kind::kDword, u"0", 0, kMaxJobs},
      {kLanguage, Kind::kString, u""},
      {kHiddenLogHeight, Kind::kDword, u"0", 0, 100000},
      {kSettingsSize, Kind::kString, u""},
      {kPreviewSize, Kind::kString, u""},
      {kViewerSize, Kind::kString, u""},
  };
  return known;
}

Status CheckSettingsStore() {
  Registry reg;
  Registry::KeyId key = 0;
  std::uint32_t count = 0;
  std::vector<std::u16string> keys;
  // No store yet, or one without settings, is a fresh start.
  const Status opened = reg.Open({}, false);
  if (opened.errnum() == ENOENT) return Status::Ok();
  // Carries a failed open forward as the result, so FindKey is not called on a store that did not
  // open and both failures end in the same EIO message.
  Status found = opened.ok() ? reg.FindKey(std::u16string(kSettingsKey), &key) : opened;
  if (found.errnum() == ENOENT) return Status::Ok();
  if (found.ok() && reg.QueryInfoKey(key, &count).ok() &&
      reg.EnumSubKeys(std::u16string(kSettingsKey), &keys).ok()) {
    return Status::Ok();
  }
  return Status::Error(EIO, "the settings store " + SettingsStorePath() +
                                " cannot be read (damaged, not a settings store, or not "
                                "readable)");
}

Status MoveSettingsStoreAside(std::string* movedTo) {
  const std::string path = SettingsStorePath();
  const std::string stamp =
      LocalTimeText(static_cast<long long>(std::time(nullptr)), "%Y%m%d-%H%M%S");
  // Tries the plain stamped name first, then the suffixes -1 to -99. The stamp is taken once,
  // before the loop, so only the suffix changes.
  for (int n = 0; n < 100; ++n) {
    std::string aside = path + ".damaged-" + stamp;
    if (n) aside += "-" + std::to_string(n);
    std::error_code ec;
    // A rename can replace an existing file on POSIX systems, so an earlier copy has to be
    // detected first. If the test itself fails it returns false, and the rename then reports the
    // trouble.
    if (std::filesystem::exists(aside, ec)) continue;
    std::filesystem::rename(path, aside, ec);
    if (ec) return Status::Error(ec.value(), "cannot move " + path + " aside: " + ec.message());
    *movedTo = std::move(aside);
    return Status::Ok();
  }
  return Status::Error(EEXIST, "cannot move " + path + " aside: no free name");
}

std::optional<std::vector<StoredSetting>> ReadAllSettings() {
  Registry reg;
  const std::u16string root(kSettingsKey);
  std::vector<std::u16string> keys;
  // No store yet: nothing is stored.
  if (const Status opened = reg.Open({}, false); opened.errnum() == ENOENT) {
    return std::vector<StoredSetting>();
  } else if (!opened.ok() || !reg.EnumSubKeys(root, &keys).ok()) {
    return std::nullopt;
  }
  // The settings key is put in front of its subkeys, so single values come before list entries in
  // the result.
  keys.insert(keys.begin(), root);
  std::vector<StoredSetting> all;
  for (const std::u16string& path : keys) {
    // The extra 1 skips the backslash after the settings key. Values of the settings key get no
    // prefix, while value 1 in subkey X is returned as X\1.
    const std::u16string prefix =
        path.size() > kSettingsKey.size() ? path.substr(kSettingsKey.size() + 1) + u"\\" : u"";
    Registry::KeyId key = 0;
    std::uint32_t count = 0;
    // A subkey that is gone by the time it is looked up is passed over and does not fail the whole
    // read.
    if (const Status found = reg.FindKey(path, &key); found.errnum() == ENOENT) {
      continue;
    } else if (!found.ok() || !reg.QueryInfoKey(key, &count).ok()) {
      return std::nullopt;
    }
    for (std::uint32_t i = 0; i < count; ++i) {
      StoredSetting value;
      std::uint32_t kind = 0;
      if (!reg.EnumValue(key, i, SIZE_MAX, &value.name, &kind, &value.data, SIZE_MAX).ok()) {
        return std::nullopt;
      }
      value.name.insert(0, prefix);
      // A number whose data is not exactly four bytes is marked kOther, so a kDword entry can be
      // relied on to hold four.
      value.kind = kind == kDwordValue && value.data.size() == 4 ? StoredSetting::Kind::kDword
                   : kind == kStringValue                        ? StoredSetting::Kind::kString
                                                                 : StoredSetting::Kind::kOther;
      all.push_back(std::move(value));
    }
  }
  return all;
}

// A number that cannot be read becomes -1, whereas a string that cannot be read leaves the field
// as the caller had it.
void ReadCleanOptions(CleanOptions& options) {
  SettingsReader read;
  options.deleteToRecycle = read.Dword(kDeleteToRecycle).value_or(-1);
  options.endClose = read.Dword(kEndClose).value_or(-1);
  options.miniTray = read.Dword(kMiniTray).value_or(-1);
  options.savePathList = read.Dword(kSavePathList).value_or(-1);
  if (auto v = read.String(kCurrentTreeFile)) options.currentTreeFile = std::move(*v);
  if (auto v = read.String(kInitStartTree)) options.initStartTree = std::move(*v);
}

RunSettings ReadRunSettings() {
  RunSettings run;
  SettingsReader read;
  const std::u16string scheme = read.String(kCurrentTreeFile).value_or(std::u16string());
  // The prefix is tested first and what follows it becomes the preset. The bare marker sets
  // neither field, and any other text, including the empty one from a missing value, goes to
  // run.scheme.
  if (scheme.starts_with(kBuiltinSchemePrefix)) {
    run.preset = Utf16ToUtf8(std::u16string_view(scheme).substr(kBuiltinSchemePrefix.size()));
  } else if (scheme != kBuiltinSchemeMarker) {
    run.scheme = Utf16ToUtf8(scheme);
  }
  run.olderThanDays = std::max(0, read.Dword(kOlderThanDays).value_or(0));
  // Only a stored 0 turns this off; a stored 5 counts as 1. endClose below is stricter, and the
  // same 5 leaves it false.
  run.recycle = read.Dword(kDeleteToRecycle).value_or(1) == 0 ? 0 : 1;
  run.endClose = read.Dword(kEndClose).value_or(0) == 1;
  run.scopeRules = read.Dword(kScopeRules).value_or(1) != 0;
  run.includeTracked = read.Dword(kIncludeTracked).value_or(0) == 1;
  run.includeUnignored = read.Dword(kIncludeUnignored).value_or(0) == 1;
  // Out-of-range values are pulled to the nearest bound and not rejected: -3 becomes 0.
  run.jobs = std::clamp(read.Dword(kJobs).value_or(0), 0, kMaxJobs);
  return run;
}

}  // namespace tamsor

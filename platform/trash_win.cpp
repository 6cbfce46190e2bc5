// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
// The Recycle Bin. The shell takes paths, not handles: the entry's path is made from its
// directory's handle, checked to lead to the very entry the walk found, and handed over at once.
#include <windows.h>

#include <oleauto.h>
#include <shellapi.h>
#include <shlobj.h>
#include <shlwapi.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <map>
#include <random>
#include <string>

#include "platform/dir_walk.h"
#include "platform/text.h"
#include "platform/trash.h"
#include "platform/win_util.h"

namespace tamsor {

// The Recycle Bin as the shell shows it, read once, so that what runs moved there can be found
// again and put back: an entry is known by its original path (the one deleted last, where the
// bin holds several and tells when each went).
class RecycleBin {
 public:
  RecycleBin();
  ~RecycleBin();
  RecycleBin(const RecycleBin&) = delete;
  RecycleBin& operator=(const RecycleBin&) = delete;

  // Not ok when the bin could not be read.
  const Status& status() const { return m_status; }
  bool Holds(const std::string& originalPath) const;
  // Puts the entry back to its original path through the shell's own Restore, making missing
  // folders first. Never replaces anything: an occupied path fails and the entry stays.
  RestoreOutcome Restore(const TrashedEntry& entry, Status* why, bool* isDirectory);
  // Restore for each entry, through one call of the shell's Restore for all of them.
  std::vector<RestoreResult> RestoreAll(const std::vector<TrashedEntry>& entries);

 private:
  // Asks the shell to put the items back; false when it offers no Restore.
  bool InvokeRestore(std::vector<LPCITEMIDLIST>& items);
  struct Impl;
  std::unique_ptr<Impl> m_impl;
  Status m_status;
};

namespace {

// The folders Windows keeps its Recycle Bins in, one per drive.
bool IsRecycleBinName(const std::string& name) {
  for (const char* bin : {"$Recycle.Bin", "RECYCLER", "RECYCLED"}) {
    if (_stricmp(name.c_str(), bin) == 0) return true;
  }
  return false;
}

bool SameEntry(const FileStat& a, const FileStat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino &&
         (a.st_mode & S_IFMT) == (b.st_mode & S_IFMT);
}

}  // namespace

// The shell keeps everything about the bin: nothing to carry between moves.
struct TrashCan::State {};

TrashCan::TrashCan(FileSystem& fs, std::string runTag)
    : m_fs(fs), m_tag(std::move(runTag)), m_state(std::make_unique<State>()) {}

TrashCan::~TrashCan() = default;

// The Recycle Bin keeps its own accounts.
Status TrashCan::WriteDirectorySizes() {
  return {};
}

Status TrashCan::MoveAt(int dirfd, const std::string& /*dirPath*/, const char* name,
                        TrashedEntry* out, const FileStat* /*expected*/, long long /*usage*/,
                        bool /*knownFile*/) {
  // The path is checked to name the very entry found before the bin is given it.
  FileStat found{};
  if (Status s = m_fs.StatAt(dirfd, name, &found); !s.ok()) return s;
  // Where the directory is now, from its handle: not the path the walk was told.
  std::string dir;
  if (!m_fs.DirectoryPath(dirfd, &dir).ok() || dir.empty()) {
    return Status::Error(ENOENT, "cannot tell where its folder is now");
  }
  const std::string path = JoinPath(dir, name);
  if (!NamesItself(dirfd, name)) {
    return Status::Error(ELOOP, "it opens as what a link leads to: left alone");
  }
  FileStat there{};
  if (!m_fs.StatAt(AT_FDCWD, path.c_str(), &there).ok() || !SameEntry(found, there)) {
    return Status::Error(ESTALE, "its path no longer leads to it: left alone");
  }
  std::wstring from = WidePath(path);
  // The shell's own limit; longer paths cannot go to the Recycle Bin.
  if (from.size() >= MAX_PATH) {
    return Status::Error(ENAMETOOLONG, "the path is too long for the Recycle Bin");
  }
  from.push_back(L'\0');  // the list of paths ends in two NULs
  SHFILEOPSTRUCTW op{};
  op.wFunc = FO_DELETE;
  op.pFrom = from.c_str();
  // FOF_WANTNUKEWARNING: where there is no Recycle Bin the shell would delete for good; it
  // asks first instead.
  op.fFlags = FOF_ALLOWUNDO | FOF_NOCONFIRMATION | FOF_SILENT | FOF_NOERRORUI | FOF_WANTNUKEWARNING;
  const int result = SHFileOperationW(&op);
  if (result != 0 || op.fAnyOperationsAborted) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%X", static_cast<unsigned>(result));
    return Status::Error(
        result == 0 ? ECANCELED : EIO,
        result == 0 ? std::string("not moved: the operation was cancelled")
                    : std::string("the Recycle Bin did not take it (shell error ") + code + ")");
  }
  FileStat after{};
  if (m_fs.StatAt(dirfd, name, &after).ok() && SameEntry(found, after)) {
    return Status::Error(EIO, "the Recycle Bin reported it taken, but it is still there");
  }
  out->originalPath = path;
  out->trashDir.clear();
  out->name.clear();
  return Status::Ok();
}

bool TrashCan::PathInTrash(FileSystem& /*fs*/, const std::string& realPath) {
  std::size_t start = 0;
  while (start <= realPath.size()) {
    std::size_t end = realPath.find_first_of("\\/", start);
    if (end == std::string::npos) end = realPath.size();
    if (IsRecycleBinName(realPath.substr(start, end - start))) return true;
    start = end + 1;
  }
  return false;
}

bool TrashCan::IsTrashFolderAt(FileSystem& /*fs*/, int /*dirfd*/, const char* name) {
  return IsRecycleBinName(name);
}

namespace {

// The columns the Recycle Bin has always had: where an item was deleted from, and when.
constexpr GUID kDisplacedProperties = {
    0x9B174B33, 0x40FF, 0x11d2, {0xA2, 0x7E, 0x00, 0xC0, 0x4F, 0xC3, 0x08, 0x71}};
constexpr UINT kOriginalLocationColumn = 1;
constexpr UINT kFirstCommand = 1;

std::wstring Key(const std::wstring& wide) {
  std::wstring path = WithBackslashes(wide);
  if (!path.empty()) CharLowerBuffW(path.data(), static_cast<DWORD>(path.size()));
  return path;
}

std::wstring Text(STRRET& value, LPCITEMIDLIST item) {
  wchar_t buf[32768] = L"";
  return SUCCEEDED(StrRetToBufW(&value, item, buf, 32768)) ? std::wstring(buf) : std::wstring();
}

bool Exists(const std::wstring& path, bool* isDirectory) {
  const DWORD attributes = GetFileAttributesW((L"\\\\?\\" + path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return false;
  if (isDirectory) *isDirectory = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  return true;
}

}  // namespace

struct RecycleBin::Impl {
  struct Item {
    LPITEMIDLIST pidl = nullptr;  // relative to the bin; freed with the Impl
    double deleted = 0;           // as a VARIANT date; 0: the bin does not say
  };
  ~Impl() {
    for (auto& [key, item] : items) CoTaskMemFree(item.pidl);
    if (bin) bin->Release();
    if (comStarted) CoUninitialize();
  }
  bool comStarted = false;
  IShellFolder2* bin = nullptr;
  std::multimap<std::wstring, Item> items;  // by Key(original path)
};

RecycleBin::RecycleBin() : m_impl(std::make_unique<Impl>()) {
  Impl& d = *m_impl;
  d.comStarted = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
  IShellFolder* desktop = nullptr;
  LPITEMIDLIST binPidl = nullptr;
  HRESULT hr = SHGetDesktopFolder(&desktop);
  if (SUCCEEDED(hr)) hr = SHGetSpecialFolderLocation(nullptr, CSIDL_BITBUCKET, &binPidl);
  if (SUCCEEDED(hr)) {
    hr = desktop->BindToObject(binPidl, nullptr, IID_IShellFolder2,
                               reinterpret_cast<void**>(&d.bin));
  }
  CoTaskMemFree(binPidl);
  if (desktop) desktop->Release();
  IEnumIDList* list = nullptr;
  if (SUCCEEDED(hr)) {
    hr = d.bin->EnumObjects(nullptr, SHCONTF_FOLDERS | SHCONTF_NONFOLDERS | SHCONTF_INCLUDEHIDDEN,
                            &list);
  }
  if (FAILED(hr) || !list) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(hr));
    m_status = Status::Error(EIO, std::string("the Recycle Bin cannot be read (") + code + ")");
    return;
  }
  LPITEMIDLIST item = nullptr;
  while (list->Next(1, &item, nullptr) == S_OK) {
    STRRET value{};
    std::wstring name;
    if (SUCCEEDED(d.bin->GetDisplayNameOf(item, SHGDN_INFOLDER | SHGDN_FOREDITING, &value))) {
      name = Text(value, item);
    }
    std::wstring from;
    SHCOLUMNID fromColumn{kDisplacedProperties, 2};
    SHCOLUMNID dateColumn{kDisplacedProperties, 3};
    VARIANT v;
    VariantInit(&v);
    if (SUCCEEDED(d.bin->GetDetailsEx(item, &fromColumn, &v)) && v.vt == VT_BSTR) {
      from = v.bstrVal;
    } else {
      SHELLDETAILS details{};
      if (SUCCEEDED(d.bin->GetDetailsOf(item, kOriginalLocationColumn, &details))) {
        from = Text(details.str, item);
      }
    }
    VariantClear(&v);
    Impl::Item entry{item, 0};
    if (SUCCEEDED(d.bin->GetDetailsEx(item, &dateColumn, &v)) && v.vt == VT_DATE) {
      entry.deleted = v.date;
    }
    VariantClear(&v);
    if (name.empty() || from.empty()) {
      CoTaskMemFree(item);
      continue;
    }
    if (from.back() != L'\\') from += L'\\';
    d.items.emplace(Key(from + name), entry);
  }
  list->Release();
}

RecycleBin::~RecycleBin() = default;

bool RecycleBin::Holds(const std::string& originalPath) const {
  return m_impl->items.count(Key(WidePath(originalPath))) != 0;
}

RestoreOutcome RecycleBin::Restore(const TrashedEntry& entry, Status* why, bool* isDirectory) {
  RestoreResult result = RestoreAll({entry}).front();
  *why = result.why;
  if (isDirectory) *isDirectory = result.isDirectory;
  return result.outcome;
}

bool RecycleBin::InvokeRestore(std::vector<LPCITEMIDLIST>& items) {
  Impl& d = *m_impl;
  // The shell's Restore: "undelete" where its menu names its verbs; Wine's names none and
  // shows it as "Restore".
  IContextMenu* menu = nullptr;
  HRESULT hr = d.bin->GetUIObjectOf(nullptr, static_cast<UINT>(items.size()), items.data(),
                                    IID_IContextMenu, nullptr, reinterpret_cast<void**>(&menu));
  HMENU popup = CreatePopupMenu();
  int command = -1;
  if (SUCCEEDED(hr) && popup &&
      SUCCEEDED(menu->QueryContextMenu(popup, 0, kFirstCommand, 0x7FFF, CMF_NORMAL))) {
    for (int i = 0; i < GetMenuItemCount(popup) && command < 0; ++i) {
      const UINT id = GetMenuItemID(popup, i);
      if (id == static_cast<UINT>(-1) || id < kFirstCommand) continue;
      wchar_t verb[64] = L"";
      menu->GetCommandString(id - kFirstCommand, GCS_VERBW, nullptr, reinterpret_cast<char*>(verb),
                             64);
      wchar_t text[128] = L"";
      GetMenuStringW(popup, static_cast<UINT>(i), text, 128, MF_BYPOSITION);
      std::wstring plain;
      for (const wchar_t* p = text; *p; ++p) {
        if (*p != L'&') plain += *p;
      }
      if (lstrcmpiW(verb, L"undelete") == 0 || (verb[0] == L'\0' && plain == L"Restore")) {
        command = static_cast<int>(id - kFirstCommand);
      }
    }
  }
  if (command >= 0) {
    CMINVOKECOMMANDINFO invoke{};
    invoke.cbSize = sizeof invoke;
    invoke.fMask = CMIC_MASK_FLAG_NO_UI;
    invoke.lpVerb = MAKEINTRESOURCEA(command);
    invoke.nShow = SW_HIDE;
    menu->InvokeCommand(&invoke);
  }
  if (popup) DestroyMenu(popup);
  if (menu) menu->Release();
  return command >= 0;
}

std::vector<RestoreResult> RecycleBin::RestoreAll(const std::vector<TrashedEntry>& entries) {
  Impl& d = *m_impl;
  std::vector<RestoreResult> results(entries.size());
  using Found = decltype(d.items)::iterator;
  std::vector<std::pair<std::size_t, Found>> going;  // the entry and the item that is it
  std::vector<std::wstring> targets(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    RestoreResult& result = results[i];
    const auto [first, last] = d.items.equal_range(Key(WidePath(entries[i].originalPath)));
    // The newest item deleted from there, of those no other entry here takes.
    Found chosen = last;
    for (auto it = first; it != last; ++it) {
      const bool taken =
          std::any_of(going.begin(), going.end(), [&](const auto& g) { return g.second == it; });
      if (!taken && (chosen == last || it->second.deleted >= chosen->second.deleted)) chosen = it;
    }
    if (chosen == last) {
      result.outcome = RestoreOutcome::kNotInTrash;
      continue;
    }
    targets[i] = WithBackslashes(WidePath(entries[i].originalPath));
    const bool named = std::any_of(going.begin(), going.end(),
                                   [&](const auto& g) { return targets[g.first] == targets[i]; });
    if (named || Exists(targets[i], nullptr)) {
      result.why =
          Status::Error(EEXIST, "something else is in its place now: left in the Recycle Bin");
      continue;
    }
    for (std::size_t at = targets[i].find(L'\\'); at != std::wstring::npos;
         at = targets[i].find(L'\\', at + 1)) {
      if (at > 2) CreateDirectoryW((L"\\\\?\\" + targets[i].substr(0, at)).c_str(), nullptr);
    }
    going.push_back({i, chosen});
  }
  if (going.empty()) return results;
  std::vector<LPCITEMIDLIST> items;
  for (const auto& g : going) items.push_back(g.second->second.pidl);
  const bool offered = InvokeRestore(items);
  for (const auto& [i, chosen] : going) {
    RestoreResult& result = results[i];
    if (!offered) {
      result.why = Status::Error(ENOTSUP, "the Recycle Bin offers no Restore here");
    } else if (!Exists(targets[i], &result.isDirectory)) {
      result.why = Status::Error(EIO, "the Recycle Bin did not put it back");
    } else {
      result.outcome = RestoreOutcome::kRestored;
    }
  }
  // Put back, the items are gone from the bin.
  for (const auto& [i, chosen] : going) {
    if (results[i].outcome != RestoreOutcome::kRestored) continue;
    CoTaskMemFree(chosen->second.pidl);
    d.items.erase(chosen);
  }
  return results;
}

std::string OtherTrashFor(FileSystem&, const std::string&) {
  return {};
}

std::string NewRunTag() {
  std::random_device random;
  std::string tag;
  for (int i = 0; i < 4; ++i) {
    char part[9];
    std::snprintf(part, sizeof part, "%08x", static_cast<unsigned>(random()));
    tag += part;
  }
  return tag;
}

namespace {

// The shell keeps no run tags: a killed run's entries are those it recorded.
class RecycleBinTrashBin final : public TrashBin {
 public:
  RecycleBin& bin() { return m_bin; }

  bool Holds(const TrashedEntry& entry) override { return m_bin.Holds(entry.originalPath); }
  RestoreOutcome Restore(const TrashedEntry& entry, const std::string& /*runTag*/, Status* why,
                         bool* isDirectory) override {
    return m_bin.Restore(entry, why, isDirectory);
  }
  // Each call of the shell's Restore costs it a menu that Wine never gives back (some 16,000
  // calls fail every later one): entries go back in groups.
  std::size_t RestoreTogether() const override { return 128; }
  std::vector<RestoreResult> RestoreAll(const std::vector<TrashedEntry>& entries,
                                        const std::string& /*runTag*/) override {
    return m_bin.RestoreAll(entries);
  }
  Status FindTagged(const std::string& /*trashDir*/, const std::string& /*runTag*/,
                    const std::function<void(const TrashedEntry&)>& /*found*/) override {
    return Status::Ok();
  }
  void RemoveLitter(const std::string& /*trashDir*/, long long /*since*/) override {}
  // The Recycle Bin is emptied from its own window, where Windows asks and counts.
  Status Purge(const TrashedEntry& /*entry*/, const std::string& /*runTag*/) override {
    return Status::Error(ENOTSUP, "the Recycle Bin is emptied from its own window");
  }
  long long SizeOf(const TrashedEntry& /*entry*/) override { return 0; }

 private:
  RecycleBin m_bin;
};

}  // namespace

Result<std::unique_ptr<TrashBin>> OpenTrashBin(FileSystem& /*fs*/) {
  auto bin = std::make_unique<RecycleBinTrashBin>();
  if (!bin->bin().status().ok()) return bin->bin().status();
  return std::unique_ptr<TrashBin>(std::move(bin));
}

}  // namespace tamsor

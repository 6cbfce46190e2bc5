// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#include "win/prompts.h"

#include <commdlg.h>
#include <shellapi.h>
#include <shobjidl.h>

#include "win/texts.h"

namespace tamsor {

namespace {

// A Qt file filter ("CSV files (*.csv);;All files (*)") as the NUL-separated pairs of a Windows
// file dialog, "*" read as "*.*".
std::wstring FilterPairs(const std::wstring& qt) {
  std::wstring pairs;
  for (std::size_t at = 0; at <= qt.size();) {
    std::size_t end = qt.find(L";;", at);
    if (end == std::wstring::npos) end = qt.size();
    const std::wstring item = qt.substr(at, end - at);
    const std::size_t open = item.rfind(L'(');
    std::wstring pattern =
        open == std::wstring::npos ? L"*.*" : item.substr(open + 1, item.size() - open - 2);
    if (pattern == L"*") pattern = L"*.*";
    pairs += item + L'\0' + pattern + L'\0';
    at = end + 2;
  }
  return pairs;
}

class SystemWinPrompts : public WinPrompts {
 public:
  bool Message(HWND owner, const std::wstring& text, Icon icon, bool okCancel) override {
    UINT flags = okCancel ? MB_OKCANCEL : MB_OK;
    switch (icon) {
      case Icon::kInformation:
        flags |= MB_ICONINFORMATION;
        break;
      case Icon::kWarning:
        flags |= MB_ICONWARNING;
        break;
      case Icon::kError:
        flags |= MB_ICONERROR;
        break;
      case Icon::kQuestion:
        flags |= MB_ICONQUESTION;
        break;
    }
    return MessageBoxW(owner, text.c_str(), T(u"提示").c_str(), flags) == IDOK;
  }

  bool ConfirmIrreversible(HWND owner, const std::wstring& text) override {
    return MessageBoxW(owner, text.c_str(), T(u"提示").c_str(),
                       MB_OKCANCEL | MB_ICONWARNING | MB_DEFBUTTON2) == IDOK;
  }

  std::wstring ChooseFolder(HWND owner, const std::wstring& title) override {
    std::wstring chosen;
    IFileOpenDialog* dialog = nullptr;
    if (FAILED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER,
                                IID_PPV_ARGS(&dialog)))) {
      return chosen;
    }
    DWORD options = 0;
    dialog->GetOptions(&options);
    dialog->SetOptions(options | FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM);
    dialog->SetTitle(title.c_str());
    IShellItem* item = nullptr;
    if (SUCCEEDED(dialog->Show(owner)) && SUCCEEDED(dialog->GetResult(&item))) {
      wchar_t* path = nullptr;
      if (SUCCEEDED(item->GetDisplayName(SIGDN_FILESYSPATH, &path))) {
        chosen = path;
        CoTaskMemFree(path);
      }
      item->Release();
    }
    dialog->Release();
    return chosen;
  }

  std::wstring ChooseCsvFile(HWND owner) override {
    wchar_t path[32768] = {};
    const std::wstring filter = FilterPairs(T(u"CSV 文件 (*.csv);;所有文件 (*)"));
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner;
    ofn.lpstrFilter = filter.c_str();
    ofn.lpstrFile = path;
    ofn.nMaxFile = 32768;
    ofn.lpstrDefExt = L"csv";
    ofn.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR;
    return GetSaveFileNameW(&ofn) ? std::wstring(path) : std::wstring();
  }

  void OpenFolder(const std::wstring& path) override {
    ShellExecuteW(nullptr, L"open", path.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
  }
};

}  // namespace

WinPrompts& SystemPrompts() {
  static SystemWinPrompts prompts;
  return prompts;
}

}  // namespace tamsor

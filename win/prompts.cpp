// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#include "win/prompts.h"

#include <shobjidl.h>

#include "win/texts.h"

namespace tamsor {

namespace {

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
};

}  // namespace

WinPrompts& SystemPrompts() {
  static SystemWinPrompts prompts;
  return prompts;
}

}  // namespace tamsor

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#include "win/prompts.h"

#include <commctrl.h>
#include <commdlg.h>
#include <shellapi.h>
#include <shobjidl.h>

#include "win/resource.h"
#include "win/texts.h"

namespace tamsor {

namespace {

// A Qt file filter ("CSV files (*.csv);;All files (*)") as the NUL-separated pairs of a Windows
// file dialog, "*" read as "*.*".
std::wstring FilterPairs(const std::wstring& qt) {
  std::wstring pairs;
  // The last item sets end to the filter's size, so at becomes size + 2 and the loop stops.
  for (std::size_t at = 0; at <= qt.size();) {
    std::size_t end = qt.find(L";;", at);
    if (end == std::wstring::npos) end = qt.size();
    const std::wstring item = qt.substr(at, end - at);
    const std::size_t open = item.rfind(L'(');
    std::wstring pattern =
        open == std::wstring::npos ? L"*.*" : item.substr(open + 1, item.size() - open - 2);
    if (pattern == L"*") pattern = L"*.*";
    // The NULs are appended as single characters, as a string literal would end at them. The one
    // that c_str adds after the last pair closes the list.
    pairs += item + L'\0' + pattern + L'\0';
    at = end + 2;
  }
  return pairs;
}

// A file to open or to save (asking before overwriting), empty when cancelled.
std::wstring ChooseFile(HWND owner, const std::wstring& qtFilter, const wchar_t* suffix,
                        bool save) {
  wchar_t path[32768] = {};
  // The structure holds only a pointer to this text, so it must live until the dialog returns.
  const std::wstring filter = FilterPairs(qtFilter);
  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = owner;
  ofn.lpstrFilter = filter.c_str();
  ofn.lpstrFile = path;
  ofn.nMaxFile = 32768;
  // Added to a name typed without an extension.
  ofn.lpstrDefExt = suffix;
  ofn.Flags =
      OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR | (save ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST);
  const BOOL chosen = save ? GetSaveFileNameW(&ofn) : GetOpenFileNameW(&ofn);
  // A failed call gives an empty path too, so callers see it as cancelled.
  return chosen ? std::wstring(path) : std::wstring();
}

// Asks a person through the system's own dialogs. It keeps no state between calls, so one shared
// object serves every caller.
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
    // MB_DEFBUTTON2 names Cancel, the second of the two buttons, so pressing Enter at once does
    // not confirm.
    return MessageBoxW(owner, text.c_str(), T(u"提示").c_str(),
                       MB_OKCANCEL | MB_ICONWARNING | MB_DEFBUTTON2) == IDOK;
  }

  // COM must already be initialised on the calling thread. If the dialog cannot be created, the
  // result is empty, just as when the user cancels.
  std::wstring ChooseFolder(HWND owner, const std::wstring& title) override {
    std::wstring chosen;
    IFileOpenDialog* dialog = nullptr;
    if (FAILED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER,
                                IID_PPV_ARGS(&dialog)))) {
      return chosen;
    }
    DWORD options = 0;
    dialog->GetOptions(&options);
    // Added to the options already set. FOS_FORCEFILESYSTEM admits only items with a file-system
    // path, which SIGDN_FILESYSPATH needs below.
    dialog->SetOptions(options | FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM);
    dialog->SetTitle(title.c_str());
    IShellItem* item = nullptr;
    // Show reports cancelling as a failure, so GetResult is asked only after a choice.
    if (SUCCEEDED(dialog->Show(owner)) && SUCCEEDED(dialog->GetResult(&item))) {
      wchar_t* path = nullptr;
      if (SUCCEEDED(item->GetDisplayName(SIGDN_FILESYSPATH, &path))) {
        chosen = path;
        // The shell allocated the path for the caller; it is freed once copied into chosen.
        CoTaskMemFree(path);
      }
      item->Release();
    }
    dialog->Release();
    return chosen;
  }

  std::wstring ChooseCsvFile(HWND owner) override {
    return ChooseFile(owner, T(u"CSV 文件 (*.csv);;所有文件 (*)"), L"csv", true);
  }

  std::wstring ChooseSchemeFile(HWND owner, bool save) override {
    return ChooseFile(owner, T(u"XML 文件 (*.xml);;所有文件 (*)"), L"xml", save);
  }

  // Button ids start at 100, clear of the system's IDOK and IDCANCEL. With three buttons the ids
  // are 100 to 102: 101 gives index 1, while Esc gives IDCANCEL, which is below 100 and so yields
  // 2, the last. A failed call also means the last button, so at least one is required.
  int Choose(HWND owner, const std::wstring& text,
             const std::vector<std::wstring>& buttons) override {
    std::vector<TASKDIALOG_BUTTON> list;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
      // Holds pointers into the caller's strings, which stay alive while the box is open.
      list.push_back({static_cast<int>(100 + i), buttons[i].c_str()});
    }
    const std::wstring caption = T(u"提示");
    TASKDIALOGCONFIG config{};
    config.cbSize = sizeof config;
    config.hwndParent = owner;
    config.dwFlags = TDF_ALLOW_DIALOG_CANCELLATION;
    config.pszWindowTitle = caption.c_str();
    config.pszMainIcon = TD_INFORMATION_ICON;
    config.pszContent = text.c_str();
    config.cButtons = static_cast<UINT>(list.size());
    config.pButtons = list.data();
    int pressed = 0;
    if (FAILED(TaskDialogIndirect(&config, &pressed, nullptr, nullptr)) || pressed < 100 ||
        pressed >= 100 + static_cast<int>(buttons.size())) {
      return static_cast<int>(buttons.size()) - 1;
    }
    return pressed - 100;
  }

  std::optional<std::wstring> AskText(HWND owner, const std::wstring& label,
                                      const std::wstring& initial) override {
    struct Ask {
      const std::wstring& label;
      std::wstring text;
    } ask{label, initial};
    // Captures nothing, so that it converts to a plain dialog procedure; its data comes through
    // lParam and is kept in DWLP_USER. That data is on the stack, which holds because
    // DialogBoxParamW returns only after the dialog has closed.
    const auto proc = [](HWND dlg, UINT message, WPARAM wParam, LPARAM lParam) -> INT_PTR {
      if (message == WM_INITDIALOG) {
        SetWindowLongPtrW(dlg, DWLP_USER, lParam);
        const auto* a = reinterpret_cast<Ask*>(lParam);
        SetWindowTextW(dlg, T(u"提示").c_str());
        SetDlgItemTextW(dlg, IDC_ASK_LABEL, a->label.c_str());
        SetDlgItemTextW(dlg, IDC_ASK_EDIT, a->text.c_str());
        SetDlgItemTextW(dlg, IDOK, T(u"确定").c_str());
        SetDlgItemTextW(dlg, IDCANCEL, T(u"取消").c_str());
        return TRUE;
      }
      if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        if (LOWORD(wParam) == IDOK) {
          auto* a = reinterpret_cast<Ask*>(GetWindowLongPtrW(dlg, DWLP_USER));
          HWND edit = GetDlgItem(dlg, IDC_ASK_EDIT);
          // One more than the length, for the NUL: five characters need a buffer of six, and the
          // resize to the copied count brings it back to five.
          std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(edit)) + 1, L'\0');
          text.resize(static_cast<std::size_t>(
              GetWindowTextW(edit, text.data(), static_cast<int>(text.size()))));
          a->text = std::move(text);
        }
        EndDialog(dlg, LOWORD(wParam));
        return TRUE;
      }
      return FALSE;
    };
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    // A dialog that cannot be created returns something other than IDOK as well, and so counts as
    // cancelled.
    if (DialogBoxParamW(instance, MAKEINTRESOURCEW(IDD_ASK_TEXT), owner, proc,
                        reinterpret_cast<LPARAM>(&ask)) != IDOK) {
      return std::nullopt;
    }
    return ask.text;
  }

  void OpenFolder(const std::wstring& path) override {
    ShellExecuteW(nullptr, L"open", path.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
  }
};

}  // namespace

WinPrompts& SystemPrompts() {
  // Made on the first call and kept until the program ends, so the reference stays valid.
  static SystemWinPrompts prompts;
  return prompts;
}

}  // namespace tamsor

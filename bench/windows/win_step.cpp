// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
// One step of the Windows desktop program, as a user's clicks make it, for timing against the
// command line: `win_step run DIR` lists DIR and clicks 【扫描并删除】 (every question answered
// yes); `win_step undo` clicks 撤销上次清理. It returns when the window is idle again.
#include <windows.h>

#include <commctrl.h>

#include <cstdio>
#include <cwchar>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/text.h"
#include "win/main_window.h"
#include "win/resource.h"

namespace {

class YesPrompts : public tamsor::WinPrompts {
 public:
  explicit YesPrompts(std::wstring folder) : m_folder(std::move(folder)) {}
  bool Message(HWND, const std::wstring&, Icon, bool) override { return true; }
  bool ConfirmIrreversible(HWND, const std::wstring&) override { return true; }
  std::wstring ChooseFolder(HWND, const std::wstring&) override { return m_folder; }
  std::wstring ChooseCsvFile(HWND) override { return {}; }
  int Choose(HWND, const std::wstring&, const std::vector<std::wstring>& buttons) override {
    return static_cast<int>(buttons.size()) - 1;
  }
  std::wstring ChooseSchemeFile(HWND, bool) override { return {}; }
  std::optional<std::wstring> AskText(HWND, const std::wstring&, const std::wstring&) override {
    return std::nullopt;
  }
  void OpenFolder(const std::wstring&) override {}

 private:
  std::wstring m_folder;
};

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const bool run = argc == 3 && std::wcscmp(argv[1], L"run") == 0;
  const bool undo = argc == 2 && std::wcscmp(argv[1], L"undo") == 0;
  if (!run && !undo) {
    std::fprintf(stderr, "usage: win_step run DIR | win_step undo\n");
    return 2;
  }
  const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES};
  InitCommonControlsEx(&controls);
  const std::unique_ptr<tamsor::FileSystem> fs = tamsor::MakeSystemFileSystem();
  YesPrompts prompts(run ? argv[2] : L"");
  tamsor::MainWindow window(*fs, prompts);
  bool idle = false;
  window.onIdle = [&idle] { idle = true; };
  window.answerPreview = [](tamsor::PreviewDialog&) { return true; };
  if (!window.Create(GetModuleHandleW(nullptr))) return 1;
  const auto click = [&window](int id) {
    SendMessageW(window.hwnd(), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
  };
  if (run) {
    click(IDC_ADD_DIR);
    click(IDC_SCAN);
  } else {
    click(IDM_LOG_UNDO);
  }
  if (!window.Busy()) return 1;  // nothing started: no folder, or nothing to undo
  MSG msg;
  while (!idle && GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  // What the window said at the end, for the one who runs the step.
  const tamsor::RunLog& log = window.Log();
  const std::u16string last = log.size() > 0 ? log.at(log.size() - 1).text : std::u16string();
  const std::wstring status = window.StatusText();
  std::fprintf(stderr, "%s\n%s\n",
               tamsor::Utf16ToUtf8(std::u16string(status.begin(), status.end())).c_str(),
               tamsor::Utf16ToUtf8(last).c_str());
  return 0;
}

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
// The Windows program's windows for the README's pictures: `win_shots DIR` shows the main window
// with DIR listed, the settings dialog and the preview of a run on DIR, each at a place of its
// own, then prints "NAME X Y WIDTH HEIGHT" for each and keeps them up until its input ends, so
// that a screenshot of the screen can be cut into them. Nothing is deleted.
#include <windows.h>

#include <commctrl.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "desktop/run_request.h"
#include "engine/clean_run.h"
#include "platform/file_system.h"
#include "platform/text.h"
#include "win/main_window.h"
#include "win/preview_dialog.h"
#include "win/resource.h"
#include "win/settings_dialog.h"

namespace {

// Lists the one folder it was given; nothing else is ever asked here.
class ShotPrompts : public tamsor::WinPrompts {
 public:
  explicit ShotPrompts(std::wstring folder) : m_folder(std::move(folder)) {}
  bool Message(HWND, const std::wstring&, Icon, bool) override { return false; }
  bool ConfirmIrreversible(HWND, const std::wstring&) override { return false; }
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

void Place(HWND window, int x, int y) {
  SetWindowPos(window, HWND_TOP, x, y, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
}

void Pump() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

void Say(const char* name, HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  std::printf("%s %ld %ld %ld %ld\n", name, r.left, r.top, r.right - r.left, r.bottom - r.top);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: win_shots DIR\n");
    return 2;
  }
  const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES};
  InitCommonControlsEx(&controls);
  const std::unique_ptr<tamsor::FileSystem> fs = tamsor::MakeSystemFileSystem();
  ShotPrompts prompts(argv[1]);
  tamsor::MainWindow main(*fs, prompts);
  if (!main.Create(GetModuleHandleW(nullptr))) return 1;
  SendMessageW(main.hwnd(), WM_COMMAND, MAKEWPARAM(IDC_ADD_DIR, BN_CLICKED), 0);
  Place(main.hwnd(), 10, 10);

  tamsor::SettingsDialog settings(prompts, *fs);
  if (!settings.Create(nullptr)) return 1;
  Place(settings.hwnd(), 720, 10);

  struct : tamsor::CleanSink {
    void AddLogRow(const tamsor::LogRow&) override {}
  } quiet;
  tamsor::CleanRun run(*fs);
  const std::wstring dir = argv[1];
  const tamsor::CleanPlan plan = run.Preview(
      tamsor::PrepareRun({tamsor::Utf16ToUtf8(std::u16string(dir.begin(), dir.end()))}).request,
      quiet);
  tamsor::PreviewDialog preview(plan, *fs);
  if (!preview.Create(nullptr)) return 1;
  Place(preview.hwnd(), 720, 420);
  for (int i = 0; i < 20; ++i) {
    Pump();
    Sleep(50);
  }
  Say("main", main.hwnd());
  Say("settings", settings.hwnd());
  Say("preview", preview.hwnd());
  std::fflush(stdout);
  // Up until the one who takes the pictures closes our input.
  while (std::getchar() != EOF) {
  }
  return 0;
}

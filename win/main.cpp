// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#include <windows.h>

#include <commctrl.h>
#include <objbase.h>

#include <memory>

#include "platform/file_system.h"
#include "report/language.h"
#include "settings/settings.h"
#include "win/main_window.h"
#include "win/prompts.h"

// Sets up common controls, COM and the language, then runs the main window on the system's file
// access until it closes. The message loop ends when the window's handle is gone, and
// IsDialogMessageW gives the window dialog keys such as Tab and Esc.
int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
  using namespace tamsor;
  const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES};
  InitCommonControlsEx(&controls);
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  SetLanguage(ChooseLanguage(StoredLanguage()));
  {
    // Declared before the window, so it outlives it; the block destroys both before
    // CoUninitialize.
    const std::unique_ptr<FileSystem> fs = MakeSystemFileSystem();
    MainWindow window(*fs, SystemPrompts());
    HWND hwnd = window.Create(instance);
    if (!hwnd) return 1;
    ShowWindow(hwnd, show);
    MSG message;
    while (window.hwnd() && GetMessageW(&message, nullptr, 0, 0) > 0) {
      if (!IsDialogMessageW(window.hwnd(), &message)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
      }
    }
  }
  CoUninitialize();
  return 0;
}

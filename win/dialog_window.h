// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#pragma once

#include <windows.h>

namespace tamsor {

// The frame each of the program's windows shares: a dialog template made into a window, modal
// or not, whose messages go to the object behind it.
class DialogWindow {
 public:
  DialogWindow(const DialogWindow&) = delete;
  DialogWindow& operator=(const DialogWindow&) = delete;

  // Null once the window is gone, however it went.
  HWND hwnd() const { return m_hwnd; }

 protected:
  explicit DialogWindow(int templateId) : m_template(templateId) {}
  // A derived window that is still open closes itself in its own destructor, where its messages
  // still have an object to go to; what is left open here is destroyed unheard.
  virtual ~DialogWindow();

  // Shows it until it is finished; what Finish was given.
  INT_PTR RunModal(HWND owner, HINSTANCE instance = GetModuleHandleW(nullptr));
  // Creates it without waiting; null when it cannot be made.
  HWND CreateModeless(HWND owner, HINSTANCE instance = GetModuleHandleW(nullptr));
  // Ends the modal loop with `result`, or destroys a modeless window.
  void Finish(INT_PTR result);
  bool Modal() const { return m_modal; }

  // WM_INITDIALOG: FALSE when it set the focus itself.
  virtual BOOL OnInit() = 0;
  // Every other message, as a dialog procedure answers it.
  virtual INT_PTR Handle(UINT message, WPARAM wParam, LPARAM lParam) = 0;

  HWND m_hwnd = nullptr;

 private:
  static INT_PTR CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

  const int m_template;
  bool m_modal = false;
};

}  // namespace tamsor

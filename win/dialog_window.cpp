// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#include "win/dialog_window.h"

namespace tamsor {

// Ties a dialog template's window to a C++ object. Creation passes the object through lParam, Proc
// stores it in DWLP_USER at WM_INITDIALOG, and later messages go from there to Handle. Finish ends
// either kind of window, and WM_NCDESTROY cuts the link.
DialogWindow::~DialogWindow() {
  if (m_hwnd && !m_modal) {
    // Cleared first, because the derived part is already gone and DestroyWindow sends messages
    // that would reach a pure virtual Handle.
    SetWindowLongPtrW(m_hwnd, DWLP_USER, 0);
    DestroyWindow(m_hwnd);
  }
}

INT_PTR DialogWindow::RunModal(HWND owner, HINSTANCE instance) {
  m_modal = true;
  const INT_PTR result = DialogBoxParamW(instance, MAKEINTRESOURCEW(m_template), owner, &Proc,
                                         reinterpret_cast<LPARAM>(this));
  m_hwnd = nullptr;
  return result;
}

HWND DialogWindow::CreateModeless(HWND owner, HINSTANCE instance) {
  m_modal = false;
  return CreateDialogParamW(instance, MAKEINTRESOURCEW(m_template), owner, &Proc,
                            reinterpret_cast<LPARAM>(this));
}

void DialogWindow::Finish(INT_PTR result) {
  if (!m_hwnd) return;
  if (m_modal) {
    EndDialog(m_hwnd, result);
  } else {
    DestroyWindow(m_hwnd);
  }
}

INT_PTR CALLBACK DialogWindow::Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* self = reinterpret_cast<DialogWindow*>(lParam);
    SetWindowLongPtrW(hwnd, DWLP_USER, lParam);
    self->m_hwnd = hwnd;
    return self->OnInit();
  }
  auto* self = reinterpret_cast<DialogWindow*>(GetWindowLongPtrW(hwnd, DWLP_USER));
  // Messages such as WM_SETFONT arrive before WM_INITDIALOG, when no object is stored yet.
  if (!self) return FALSE;
  const INT_PTR answer = self->Handle(message, wParam, lParam);
  // A window destroyed by anyone (its owner, the system) leaves no handle behind.
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrW(hwnd, DWLP_USER, 0);
    self->m_hwnd = nullptr;
  }
  return answer;
}

}  // namespace tamsor

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#pragma once

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QTimer>
#include <functional>

#include "desktop/settings_form.h"
#include "settings/settings.h"
#include "ui/prompts.h"

namespace tamsor {

// The first entry (the built-in scheme) and the last (a command asking for a scheme file), in
// the program's language. The first is stored as kBuiltinSchemeMarker whatever the language.
inline QString DefaultSchemeEntry() {
  return QCoreApplication::translate("Tamsor", "默认目录树结构 ...");
}
inline QString CustomSchemeEntry() {
  return QCoreApplication::translate("Tamsor", "加载自定义列表 ...");
}
inline const QString kStoredDefaultScheme =
    QString::fromStdU16String(std::u16string(kBuiltinSchemeMarker));
// Entries "builtin:NAME" stand for the built-in schemes other than the classic one; stored as
// the current scheme they mean that scheme.
inline const QString kBuiltinEntryPrefix =
    QString::fromStdU16String(std::u16string(kBuiltinSchemePrefix));
inline bool IsBuiltinEntry(const QString& text) {
  return IsBuiltinChoice(text.toStdU16String());
}

// A one-line tip shown exactly over a text that does not fit, hidden by an 80 ms timer once
// the mouse has left the area it belongs to.
class TrackingTip : public QLabel {
  Q_OBJECT
 public:
  explicit TrackingTip(QWidget* owner, std::function<bool()> stillInside);
  void ShowAt(const QString& text, const QPoint& globalTopLeft, const QColor& textColor,
              const QColor& background);
  void HideTip();

 private:
  QTimer m_timer;
  std::function<bool()> m_stillInside;
};

// The scheme chooser: shows SchemeChoices (index 0 the built-in scheme, the last entry a command
// that asks for a scheme file, paths in between and then the other built-in schemes); tips show
// entries too wide to be read.
class SchemeChooser : public QComboBox {
  Q_OBJECT
 public:
  // Shows `choices`, which the settings dialog's scheme session keeps.
  SchemeChooser(Prompts& prompts, SchemeChoices& choices, QWidget* parent = nullptr);
  // The entries again, after the choices changed.
  void Reload();

  // Called when the user changed the selection (the settings dialog enables "应用").
  void SetOwnerDialog(std::function<void()> onUserSelection) {
    m_onUserSelection = std::move(onUserSelection);
  }
  const SchemeChoices& Choices() const { return m_choices; }
  // Index of the path or built-in entry that is exactly `text`, or -1.
  int FindExact(const QString& text) const;
  // Inserts a path after the other paths (before the built-in schemes and the last entry);
  // returns its index.
  int InsertPath(const QString& path);
  // The entry of `text`, inserted as a path when it is not there, made current.
  void ChooseEntry(const QString& text);
  // The text area: the control without its arrow button.
  QRect TextArea() const;
  TrackingTip* ComboTip() const { return m_tip; }
  TrackingTip* ListTip() const { return m_listTip; }
  // What a mouse at this point of the combo, or of the open list's viewport, shows.
  void UpdateTip(const QPoint& pos);
  void UpdateListTip(const QPoint& viewportPos);
  // The user's choice of entry `index`, as a click in the list makes it.
  void UserSelected(int index);

  void showPopup() override;

 protected:
  void mouseMoveEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  Prompts& m_prompts;
  SchemeChoices& m_choices;
  std::function<void()> m_onUserSelection;
  int m_dropDownIndex = -1;
  TrackingTip* m_tip;
  TrackingTip* m_listTip;
};

}  // namespace tamsor

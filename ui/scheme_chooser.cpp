// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#include "ui/scheme_chooser.h"

#include <QAbstractItemView>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionComboBox>

#include "ui/prompts.h"

namespace tamsor {

// A tooltip window that belongs to `owner`, which deletes it as its parent. A pointer that leaves
// fast sends no further move to the widget, so a timer asks `stillInside` every 80 ms and hides
// the tip once it says no.
TrackingTip::TrackingTip(QWidget* owner, std::function<bool()> stillInside)
    : QLabel(owner, Qt::ToolTip | Qt::FramelessWindowHint), m_stillInside(std::move(stillInside)) {
  setObjectName(QStringLiteral("trackingTip"));
  setAutoFillBackground(true);
  setContentsMargins(0, 0, 0, 0);
  setMargin(0);
  m_timer.setInterval(80);
  connect(&m_timer, &QTimer::timeout, this, [this] {
    if (!m_stillInside()) HideTip();
  });
}

void TrackingTip::ShowAt(const QString& text, const QPoint& globalTopLeft, const QColor& textColor,
                         const QColor& background) {
  setText(text);
  setFont(parentWidget()->font());
  QPalette pal = palette();
  pal.setColor(QPalette::Window, background);
  pal.setColor(QPalette::WindowText, textColor);
  setPalette(pal);
  // The size depends on text and font, so it is taken after both are set and before the tip is
  // shown.
  adjustSize();
  move(globalTopLeft);
  show();
  m_timer.start();
}

void TrackingTip::HideTip() {
  m_timer.stop();
  hide();
}

SchemeChooser::SchemeChooser(Prompts& prompts, SchemeChoices& choices, QWidget* parent)
    : QComboBox(parent), m_prompts(prompts), m_choices(choices) {
  setObjectName(QStringLiteral("schemeChooser"));
  setMouseTracking(true);
  m_tip =
      new TrackingTip(this, [this] { return TextArea().contains(mapFromGlobal(QCursor::pos())); });
  // The visibility test takes this tip away after the list closes, even with the pointer still
  // over the same spot.
  m_listTip = new TrackingTip(this, [this] {
    QWidget* vp = view()->viewport();
    return view()->isVisible() && vp->rect().contains(vp->mapFromGlobal(QCursor::pos()));
  });
  Reload();
  view()->viewport()->setMouseTracking(true);
  view()->viewport()->installEventFilter(this);
  // `activated` fires for the user's choices and not for setCurrentIndex, so selections made by
  // code do not come back into UserSelected.
  connect(this, QOverload<int>::of(&QComboBox::activated), this, &SchemeChooser::UserSelected);
}

void SchemeChooser::Reload() {
  // Row i of the box has to stand for choice i of m_choices, as UserSelected looks the choice up
  // by row. Rebuilding both in the same order keeps that.
  clear();
  for (std::size_t i = 0; i < m_choices.size(); ++i) {
    const SchemeChoices::Choice& c = m_choices.at(i);
    addItem(c.kind == SchemeChoices::Kind::kDefault ? DefaultSchemeEntry()
            : c.kind == SchemeChoices::Kind::kLoadCommand
                ? CustomSchemeEntry()
                : QString::fromStdU16String(m_choices.Text(i)));
    if (!c.summary.empty()) {
      setItemData(count() - 1, QString::fromStdU16String(c.summary), Qt::ToolTipRole);
    }
  }
}

int SchemeChooser::FindExact(const QString& text) const {
  return m_choices.FindExact(text.toStdU16String());
}

int SchemeChooser::InsertPath(const QString& path) {
  // m_choices decides the position and the box inserts at the same one, so the two lists stay
  // aligned. The new row is not selected here.
  const int at = m_choices.InsertPath(path.toStdU16String());
  insertItem(at, path);
  return at;
}

void SchemeChooser::ChooseEntry(const QString& text) {
  const int found = FindExact(text);
  // Looking first keeps a path that is already listed from being added twice; a negative index
  // means not found.
  setCurrentIndex(found >= 0 ? found : InsertPath(text));
}

QRect SchemeChooser::TextArea() const {
  QStyleOptionComboBox opt;
  initStyleOption(&opt);
  QRect r = rect();
  const QRect arrow =
      style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxArrow, this);
  // QRect's right edge is inclusive: with the arrow starting at 180, the area ends at 179 and is
  // 180 pixels wide.
  r.setRight(arrow.left() - 1);
  return r;
}

void SchemeChooser::UpdateTip(const QPoint& pos) {
  const QRect area = TextArea();
  if (!area.contains(pos)) {
    m_tip->HideTip();
    return;
  }
  const QString text = currentText();
  // The tip appears only for text that does not fit. In an area 180 pixels wide the limit is 174,
  // so a text of 175 gets a tip.
  if (fontMetrics().horizontalAdvance(text) > area.width() - 6) {
    const QPalette& pal = palette();
    const bool focus = hasFocus();
    m_tip->ShowAt(text, mapToGlobal(area.topLeft() + QPoint(1, 3)),
                  focus ? pal.color(QPalette::HighlightedText) : pal.color(QPalette::Text),
                  focus ? pal.color(QPalette::Highlight) : pal.color(QPalette::Base));
  } else {
    m_tip->HideTip();
  }
}

void SchemeChooser::UpdateListTip(const QPoint& viewportPos) {
  QWidget* vp = view()->viewport();
  if (!vp->rect().contains(viewportPos)) {
    m_listTip->HideTip();
    return;
  }
  const QModelIndex index = view()->indexAt(viewportPos);
  if (!index.isValid()) return;
  const QRect r = view()->visualRect(index);
  const QString text = index.data().toString();
  // The same test for a row of the open list with a margin of 3: in a row 150 pixels wide, text
  // from 148 pixels on gets a tip, laid over the row itself.
  if (view()->fontMetrics().horizontalAdvance(text) > r.width() - 3) {
    const QPalette& pal = palette();
    m_listTip->ShowAt(text, vp->mapToGlobal(r.topLeft()), pal.color(QPalette::HighlightedText),
                      pal.color(QPalette::Highlight));
  } else {
    m_listTip->HideTip();
  }
}

void SchemeChooser::mouseMoveEvent(QMouseEvent* event) {
  UpdateTip(event->position().toPoint());
  QComboBox::mouseMoveEvent(event);
}

bool SchemeChooser::eventFilter(QObject* watched, QEvent* event) {
  if (watched == view()->viewport() && event->type() == QEvent::MouseMove) {
    UpdateListTip(static_cast<QMouseEvent*>(event)->position().toPoint());
  }
  // The move is only observed, not consumed, so the list goes on highlighting the row under the
  // pointer.
  return QComboBox::eventFilter(watched, event);
}

void SchemeChooser::showPopup() {
  // Saved before the list opens, because by the time UserSelected runs the box already shows the
  // picked row. It is the row to return to when the file dialog is cancelled.
  m_dropDownIndex = currentIndex();
  m_tip->HideTip();
  QComboBox::showPopup();
}

void SchemeChooser::UserSelected(int index) {
  if (index < 0 || index >= count()) return;
  if (index != currentIndex()) setCurrentIndex(index);
  // The load command is a row like the others but must not stay selected: a chosen file replaces
  // it with its own row, and a cancel goes back to the earlier row without telling the callback.
  if (m_choices.at(static_cast<std::size_t>(index)).kind == SchemeChoices::Kind::kLoadCommand) {
    const QString path =
        m_prompts.ChooseOpenFile(this, tr("XML 文件 (*.xml);;所有文件 (*)"), QStringLiteral("xml"));
    if (path.isEmpty()) {
      setCurrentIndex(m_dropDownIndex);
      return;
    }
    ChooseEntry(path);
  }
  // Runs last, so the callback finds the final selection in place.
  if (m_onUserSelection) m_onUserSelection();
}

}  // namespace tamsor

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#include "ui/text_viewer_dlg.h"

#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QPushButton>

#include "desktop/program_texts.h"
#include "desktop/settings_form.h"
#include "ui/dialog_units.h"

namespace tamsor {

namespace {

// Supplies two program texts and the read-only dialog that can show one. QtWords hands each phrase
// to Qt's translator in the "Tamsor" context, and the shared text builders call it to produce the
// description or disclaimer. The dialog starts at its smallest size or a remembered one, stretches
// its text on resize, and stores its size on closing.
std::u16string QtWords(const char* phrase) {
  return QCoreApplication::translate("Tamsor", phrase).toStdU16String();
}

}  // namespace

QString DescriptionText() {
  return QString::fromStdU16String(ProgramDescription(QtWords));
}

QString DisclaimerText() {
  return QString::fromStdU16String(ProgramDisclaimer(QtWords));
}

TextViewerDlg::TextViewerDlg(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("CTextViewerDlg"));
  setWindowTitle(tr("免责声明"));
  // A caption but no close box: the button, Enter or Esc close it.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  const DialogUnits du(font());
  auto* ok = new QPushButton(tr("知道了"), this);
  ok->setObjectName(QStringLiteral("btnKnown"));
  ok->setGeometry(du.Rect(136, 186, 56, 14));
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  m_text = new QPlainTextEdit(this);
  m_text->setObjectName(QStringLiteral("text1029"));
  m_text->setGeometry(du.Rect(7, 7, 185, 173));
  m_text->setReadOnly(true);
  m_text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  m_text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  setTabOrder(ok, m_text);
  ok->setFocus();
  m_ok = ok;
  // The smallest size; more goes to the text, the button keeping to its corner.
  setMinimumSize(du.X(199), du.Y(207));
  resize(minimumSize());
  // The minimums are in pixels and follow the font. With no remembered size, the dialog keeps the
  // smallest one set just above.
  if (const auto size = RememberedSize(kViewerSize, minimumWidth(), minimumHeight())) {
    resize(size->first, size->second);
  }
}

void TextViewerDlg::done(int result) {
  // accept() and reject() both end here, so the button and Esc each store the size. A maximized
  // size is skipped, which leaves the earlier pair in place.
  if (!isMaximized()) WriteNumberPair(kViewerSize, width(), height());
  QDialog::done(result);
}

void TextViewerDlg::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  const DialogUnits du(font());
  const QSize more = size() - minimumSize();
  // Starts from the template rectangle each time, so repeated resizes cannot add up. A window 40
  // pixels wider and 30 taller than its minimum grows the text by that much and shifts the button
  // equally. Both rectangles must match the constructor's.
  m_text->setGeometry(du.Rect(7, 7, 185, 173).adjusted(0, 0, more.width(), more.height()));
  m_ok->setGeometry(du.Rect(136, 186, 56, 14).translated(more.width(), more.height()));
}

void TextViewerDlg::SetTexts(const QString& body, const QString& caption) {
  setWindowTitle(caption);
  m_text->setPlainText(body);
}

}  // namespace tamsor

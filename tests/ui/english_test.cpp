// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
// The desktop program in English: every text its windows show is translated. Each window is
// also saved as a picture (english-NAME.png in the working folder) to look at.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTest>

#include "report/language.h"
#include "report/run_text.h"
#include "tests/ui/ui_test_support.h"
#include "ui/config_dlg.h"
#include "ui/preview_dlg.h"
#include "ui/result_log.h"
#include "ui/tamsor_app.h"
#include "ui/tamsor_dlg.h"
#include "ui/text_viewer_dlg.h"

namespace tamsor {

namespace {

bool HasChinese(const QString& text) {
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    if ((u >= 0x4E00 && u <= 0x9FFF) || (u >= 0x3000 && u <= 0x303F) ||
        (u >= 0xFF00 && u <= 0xFFEF)) {
      return true;
    }
  }
  return false;
}

void AddHeaders(QAbstractItemModel* model, QStringList& texts) {
  if (!model) return;
  for (int c = 0; c < model->columnCount(); ++c) {
    texts << model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
  }
}

// What a person reads on the window: titles, captions, tips, headers, the chooser's entries.
// The cells of lists and trees are data (paths, a scheme's own names), not the program's words.
QStringList ShownTexts(QWidget& window) {
  QStringList texts{window.windowTitle(), window.toolTip()};
  for (QWidget* w : window.findChildren<QWidget*>()) {
    if (!w->isVisibleTo(&window)) continue;
    texts << w->toolTip() << w->windowTitle();
    if (auto* b = qobject_cast<QAbstractButton*>(w)) texts << b->text();
    if (auto* l = qobject_cast<QLabel*>(w)) texts << l->text();
    if (auto* g = qobject_cast<QGroupBox*>(w)) texts << g->title();
    if (auto* t = qobject_cast<QPlainTextEdit*>(w)) texts << t->toPlainText();
    if (auto* c = qobject_cast<QComboBox*>(w)) {
      for (int i = 0; i < c->count(); ++i) texts << c->itemText(i);
    }
    if (auto* v = qobject_cast<QAbstractItemView*>(w)) AddHeaders(v->model(), texts);
  }
  return texts;
}

}  // namespace

class EnglishTest : public test::FreshSettingsTest {
  Q_OBJECT

  // Shows the window, saves its picture, and fails on any text left in Chinese.
  static bool AllEnglish(QWidget& window, const char* name) {
    window.show();
    QCoreApplication::processEvents();
    window.grab().save(QStringLiteral("english-%1.png").arg(QLatin1String(name)));
    QStringList chinese;
    for (const QString& text : ShownTexts(window)) {
      if (HasChinese(text)) chinese << text;
    }
    if (!chinese.isEmpty()) qWarning() << name << "shows" << chinese;
    // The longer English words still fit.
    const QStringList cut = test::CutTexts(window);
    if (!cut.isEmpty()) qWarning() << name << "cuts" << cut;
    return chinese.isEmpty() && cut.isEmpty();
  }

 private slots:
  void initTestCase() { QVERIFY(InstallEnglishTranslations(*qApp)); }

  void mainWindow_withItsLog() {
    TamsorDlg dlg(*m_prompts, test::SystemFileSystem());
    dlg.OnToggleLog();
    QVERIFY(AllEnglish(dlg, "main"));
    QCOMPARE(dlg.findChild<QAbstractButton*>("btnScan")->text(),
             QStringLiteral("[Scan and delete]"));
  }

  void settingsDialog_andTheTextsItShows() {
    ConfigDlg dlg(*m_prompts, test::SystemFileSystem());
    dlg.ToggleLivePreview();
    QVERIFY(AllEnglish(dlg, "settings"));
    for (const bool disclaimer : {false, true}) {
      TextViewerDlg viewer;
      viewer.SetTexts(disclaimer ? DisclaimerText() : DescriptionText(), QStringLiteral("-"));
      QVERIFY(AllEnglish(viewer, disclaimer ? "disclaimer" : "description"));
    }
  }

  void preview_andTheRowsWords() {
    CleanPlan plan = test::OneFilePlan(m_dir->path());
    PreviewDlg dlg(plan, test::SystemFileSystem());
    QVERIFY(AllEnglish(dlg, "preview"));
    QCOMPARE(QString::fromStdU16String(RowKindText(kLogFolder, 3)),
             QStringLiteral("folder (whole, 3 files)"));
    QCOMPARE(QString::fromStdU16String(std::u16string(OutcomeText(kOutcomeSkipped))),
             QStringLiteral("skipped"));
  }
};

}  // namespace tamsor

TAMSOR_QTEST_MAIN(tamsor::EnglishTest)
#include "english_test.moc"

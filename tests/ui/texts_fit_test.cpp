// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
// Every text the desktop program's windows show is read whole, in the language the test is run
// in (TAMSOR_TEST_LANGUAGE: zh or en), at the windows' smallest sizes and with the longest texts
// they can take: labels, buttons, frames, the status line, rows with descenders, the log's
// summary. Each window is saved as a picture (fit-LANGUAGE-NAME.png) to look at.
#include <QCheckBox>
#include <QLabel>
#include <QTest>
#include <cstdlib>

#include "desktop/run_log.h"
#include "report/language.h"
#include "report/run_text.h"
#include "tests/support/largest_stats.h"
#include "tests/ui/ui_test_support.h"
#include "ui/config_dlg.h"
#include "ui/directory_list.h"
#include "ui/live_preview.h"
#include "ui/preview_dlg.h"
#include "ui/result_log.h"
#include "ui/tamsor_app.h"
#include "ui/tamsor_dlg.h"
#include "ui/text_viewer_dlg.h"

namespace tamsor {

namespace {

bool English() {
  const char* language = std::getenv("TAMSOR_TEST_LANGUAGE");
  return language && std::string(language) == "en";
}

}  // namespace

class TextsFitTest : public test::FreshSettingsTest {
  Q_OBJECT

  // Shows the window as it is, saves its picture, and fails on any text cut.
  static bool Fits(QWidget& window, const char* name) {
    window.show();
    QCoreApplication::processEvents();
    window.grab().save(
        QStringLiteral("fit-%1-%2.png")
            .arg(English() ? QStringLiteral("en") : QStringLiteral("zh"), QLatin1String(name)));
    const QStringList cut = test::CutTexts(window);
    if (!cut.isEmpty()) qWarning() << name << "cuts" << cut;
    return cut.isEmpty();
  }

 private slots:
  void initTestCase() {
    if (English()) QVERIFY(InstallEnglishTranslations(*qApp));
  }

  // At its smallest, with the longest status line a run can give, paths with descenders in the
  // list, the log shown with its rows and summary, and a built-in scheme's title.
  void mainWindow_atItsSmallestWithItsLongestTexts() {
    WriteString(kCurrentTreeFile, u"builtin:visual-studio");
    TamsorDlg dlg(*m_prompts, test::SystemFileSystem());
    QVERIFY(Fits(dlg, "main"));
    dlg.DirList()->AppendPath(QStringLiteral("/home/pgqjy/projects/typography/gjpqy"));
    dlg.DirList()->AppendPath(QStringLiteral("/home/pgqjy/项目/排版"));
    dlg.OnToggleLog();
    const CleanStats most = test::LargestStats();
    std::vector<LogEntry> rows;
    rows.push_back({u"/home/pgqjy/gjpqy.obj", kLogFile, kOutcomeFailed, -1, u"Permission denied"});
    rows.push_back({});
    rows.push_back({FormatSummary(most), kLogSummary, kOutcomeSucceeded});
    dlg.Log()->AppendRows(std::move(rows));
    for (const bool stopped : {false, true}) {
      for (const DeleteMode mode : {DeleteMode::kTrash, DeleteMode::kPermanent}) {
        dlg.SetStatus(QString::fromStdU16String(RunStatusText(most, stopped, mode, 12345.6)));
        QVERIFY(Fits(dlg, "main-log"));
      }
    }
    // As large as a desktop gives it (the offscreen screen is smaller than the window).
    dlg.resize(1600, 1000);
    QVERIFY(Fits(dlg, "main-large"));
  }

  // With both warnings under the options and the live preview shown.
  void settingsDialog_withItsWarningsAndLivePreview() {
    ConfigDlg dlg(*m_prompts, test::SystemFileSystem());
    dlg.findChild<QCheckBox*>("checkRecycle")->setChecked(false);
    dlg.findChild<QCheckBox*>("checkPreview")->setChecked(false);
    QVERIFY(Fits(dlg, "settings"));
    dlg.ToggleLivePreview();
    QVERIFY(Fits(dlg, "settings-live"));
  }

  void preview_withEverythingItCanSay() {
    CleanPlan plan = test::OneFilePlan(m_dir->path());
    plan.totals = {1234567, 123456, 999LL << 40};
    plan.skipped = 123456;
    plan.failed = {12345, 1234, 0};
    PreviewDlg dlg(plan, test::SystemFileSystem());
    QVERIFY(Fits(dlg, "preview"));
  }

  void textViewers() {
    for (const bool disclaimer : {false, true}) {
      TextViewerDlg viewer;
      viewer.SetTexts(disclaimer ? DisclaimerText() : DescriptionText(), QStringLiteral("-"));
      QVERIFY(Fits(viewer, disclaimer ? "disclaimer" : "description"));
    }
  }
};

}  // namespace tamsor

TAMSOR_QTEST_MAIN(tamsor::TextsFitTest)
#include "texts_fit_test.moc"

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
// Pictures of the Linux program's windows for the README: `tamsor-shots OUTDIR DIR [en]` shows
// the main window with DIR listed and the settings dialog, each at its smallest and as large as a
// 1400x900 screen, and the preview of a run on DIR, and saves each as OUTDIR/linux-NAME.png
// (linux-NAME-en.png in English). Nothing is deleted.
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QThread>
#include <QWidget>
#include <cstdio>
#include <memory>
#include <string>

#include "desktop/run_request.h"
#include "engine/clean_run.h"
#include "platform/file_system.h"
#include "ui/config_dlg.h"
#include "ui/directory_list.h"
#include "ui/live_preview.h"
#include "ui/preview_dlg.h"
#include "ui/prompts.h"
#include "ui/tamsor_app.h"
#include "ui/tamsor_dlg.h"

namespace {

// What a maximized window has on a common screen (the offscreen one is smaller).
constexpr QSize kScreen(1400, 900);

QString g_suffix;  // "-en" for the English pictures

bool Save(QWidget& window, const QString& out, const char* name) {
  window.show();
  QApplication::processEvents();
  const QString path =
      out + QStringLiteral("/linux-%1%2.png").arg(QString::fromLatin1(name), g_suffix);
  if (!window.grab().save(path)) {
    std::fprintf(stderr, "tamsor-shots: cannot write %s\n", qPrintable(path));
    return false;
  }
  window.hide();
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: tamsor-shots OUTDIR DIR [en]\n");
    return 2;
  }
  QApplication app(argc, argv);
  if (argc == 4 && std::string(argv[3]) == "en") {
    if (!tamsor::InstallEnglishTranslations(app)) return 1;
    g_suffix = QStringLiteral("-en");
  } else {
    tamsor::InstallChineseTranslations(app);
  }
  const QString out = QString::fromLocal8Bit(argv[1]);
  const QString dir = QString::fromLocal8Bit(argv[2]);
  QDir().mkpath(out);
  const std::unique_ptr<tamsor::FileSystem> fs = tamsor::MakeSystemFileSystem();
  tamsor::Prompts& prompts = tamsor::DefaultPrompts();
  bool ok = true;

  tamsor::TamsorDlg main(prompts, *fs);
  main.DirList()->AddDroppedPaths({dir});
  ok = Save(main, out, "main") && ok;
  main.OnToggleLog();
  main.resize(kScreen);
  ok = Save(main, out, "main-maximized") && ok;

  tamsor::ConfigDlg settings(prompts, *fs);
  settings.SetPreviewDirectories({dir.toStdString()});
  ok = Save(settings, out, "settings") && ok;
  settings.ToggleLivePreview();
  settings.resize(kScreen);
  settings.show();
  // The live preview has answered.
  const auto* summary = settings.LivePreview()->findChild<QLabel*>("livePreviewSummary");
  for (int i = 0; i < 400 && (settings.LivePreview()->Busy() || summary->text().isEmpty()); ++i) {
    QApplication::processEvents(QEventLoop::AllEvents, 25);
    QThread::msleep(25);
  }
  ok = Save(settings, out, "settings-maximized") && ok;

  struct : tamsor::CleanSink {
    void AddLogRow(const tamsor::LogRow&) override {}
  } quiet;
  tamsor::CleanRun run(*fs);
  const tamsor::CleanPlan plan =
      run.Preview(tamsor::PrepareRun({dir.toStdString()}).request, quiet);
  tamsor::PreviewDlg preview(plan, *fs);
  ok = Save(preview, out, "preview") && ok;
  return ok ? 0 : 1;
}

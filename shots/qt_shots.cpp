// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
// Pictures of the Linux program's windows for the README: `tamsor-shots OUTDIR DIR` shows the
// main window with DIR listed, the settings dialog and the preview of a run on DIR, and saves
// each as OUTDIR/linux-NAME.png. Nothing is deleted.
#include <QApplication>
#include <QDir>
#include <QWidget>
#include <cstdio>
#include <memory>

#include "desktop/run_request.h"
#include "engine/clean_run.h"
#include "platform/file_system.h"
#include "ui/config_dlg.h"
#include "ui/directory_list.h"
#include "ui/preview_dlg.h"
#include "ui/prompts.h"
#include "ui/tamsor_dlg.h"

namespace {

bool Save(QWidget& window, const QString& out, const char* name) {
  window.show();
  QApplication::processEvents();
  const QString path = out + QStringLiteral("/linux-%1.png").arg(QString::fromLatin1(name));
  if (!window.grab().save(path)) {
    std::fprintf(stderr, "tamsor-shots: cannot write %s\n", qPrintable(path));
    return false;
  }
  window.hide();
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: tamsor-shots OUTDIR DIR\n");
    return 2;
  }
  QApplication app(argc, argv);
  const QString out = QString::fromLocal8Bit(argv[1]);
  const QString dir = QString::fromLocal8Bit(argv[2]);
  QDir().mkpath(out);
  const std::unique_ptr<tamsor::FileSystem> fs = tamsor::MakeSystemFileSystem();
  tamsor::Prompts& prompts = tamsor::DefaultPrompts();
  bool ok = true;

  tamsor::TamsorDlg main(prompts, *fs);
  main.DirList()->AddDroppedPaths({dir});
  ok = Save(main, out, "main") && ok;

  tamsor::ConfigDlg settings(prompts, *fs);
  ok = Save(settings, out, "settings") && ok;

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

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
// Drives the main window on the offscreen platform through the steps named, in order, on DIR,
// and prints one line per step: its name and the seconds it took, from the click to the last
// row in the log (for "preview": to the preview dialog on screen).
//   QT_QPA_PLATFORM=offscreen build/bench/gui_step DIR STEP...
// Steps: preview (a preview, then 取消), delete-after-preview (a preview, then 删除; timed
// from the answer), delete (into the trash, no preview), undo (the last trash run).
// Every question is answered yes. Settings come from XDG_CONFIG_HOME, as the program's do.
#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QThread>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "platform/file_system.h"
#include "settings/settings.h"
#include "ui/directory_list.h"
#include "ui/preview_dlg.h"
#include "ui/prompts.h"
#include "ui/result_log.h"
#include "ui/tamsor_dlg.h"

namespace {

using tamsor::Prompts;

// Says yes to everything and picks nothing.
class YesPrompts : public Prompts {
 public:
  bool Message(QWidget*, const QString&, Icon, bool) override { return true; }
  int Choose(QWidget*, const QString&, const QStringList&) override { return 0; }
  bool ConfirmIrreversible(QWidget*, const QString&, const QString&) override { return true; }
  QString ChooseFolder(QWidget*, const QString&) override { return {}; }
  QString ChooseOpenFile(QWidget*, const QString&, const QString&) override { return {}; }
  QString ChooseSaveFile(QWidget*, const QString&, const QString&) override { return {}; }
  std::optional<QString> AskText(QWidget*, const QString&, const QString&) override {
    return std::nullopt;
  }
  void OpenFolder(const QString&) override {}
};

// Lets the window work until it is no longer busy.
void WaitWhileBusy(const tamsor::TamsorDlg& dlg) {
  while (dlg.Busy()) {
    QApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(1);
  }
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 3) {
    std::fprintf(stderr, "usage: gui_step DIR STEP...\n");
    return 2;
  }
  const std::unique_ptr<tamsor::FileSystem> fs = tamsor::MakeSystemFileSystem();
  YesPrompts prompts;
  tamsor::WriteDword(tamsor::kDeleteToRecycle, 1);
  for (int i = 2; i < argc; ++i) {
    const std::string step = argv[i];
    const bool previewFirst = step == "preview" || step == "delete-after-preview";
    if (!previewFirst && step != "delete" && step != "undo") {
      std::fprintf(stderr, "gui_step: no step %s\n", step.c_str());
      return 2;
    }
    tamsor::WriteDword(tamsor::kPreviewFirst, previewFirst ? 1 : 0);
    tamsor::TamsorDlg dlg(prompts, *fs);
    dlg.DirList()->AppendPath(QString::fromLocal8Bit(argv[1]));
    dlg.show();
    QElapsedTimer clock;
    double seconds = 0;
    dlg.answerPreview = [&](tamsor::PreviewDlg&) {
      seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
      if (step == "preview") return false;
      clock.restart();
      return true;
    };
    clock.start();
    if (step == "undo") {
      dlg.OnUndoLastRun();
    } else if (auto* scan = dlg.findChild<QPushButton*>(QStringLiteral("btnScan"))) {
      scan->click();
    } else {
      std::fprintf(stderr, "gui_step: the window has no run button\n");
      return 1;
    }
    WaitWhileBusy(dlg);
    // A step that logged nothing did no work: its time would mean nothing.
    if (step != "preview" && dlg.Log()->Model()->rowCount() == 0) {
      std::fprintf(stderr, "gui_step: %s did nothing\n", step.c_str());
      return 1;
    }
    if (step != "preview") seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    std::printf("%s %.3f\n", step.c_str(), seconds);
    std::fflush(stdout);
  }
  return 0;
}

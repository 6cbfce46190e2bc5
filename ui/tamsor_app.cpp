// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#include "ui/tamsor_app.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <array>
#include <atomic>
#include <utility>

#include <QLocale>
#include <QTimer>
#include <QTranslator>
#include "report/language.h"
#include "scheme/named_colors.h"

#include "settings/settings.h"
#include "ui/artwork.h"
#include "ui/prompts.h"
#include "ui/tamsor_dlg.h"

namespace tamsor {

namespace {

// The palette's colours by system colour index, read by any thread (a run reads schemes too).
std::array<std::atomic<Color>, 31> g_paletteColors;

// An index outside 0 to 30 gives a default Color instead of reading past the table. Relaxed loads
// are enough because each slot stands alone: a reader during a palette change may get a mix of old
// and new colours, but each one whole.
Color PaletteColor(int index) {
  return index >= 0 && index < static_cast<int>(g_paletteColors.size())
             ? g_paletteColors[static_cast<std::size_t>(index)].load(std::memory_order_relaxed)
             : Color();
}

}  // namespace

void InstallPaletteColors(const QPalette& palette) {
  // The Windows system colour indices a palette role stands for; the rest keep their classic
  // values.
  const std::pair<int, QColor> roles[] = {
      {4, palette.color(QPalette::Window)},
      {5, palette.color(QPalette::Base)},
      {7, palette.color(QPalette::WindowText)},
      {8, palette.color(QPalette::Text)},
      {13, palette.color(QPalette::Highlight)},
      {14, palette.color(QPalette::HighlightedText)},
      {15, palette.color(QPalette::Button)},
      {16, palette.color(QPalette::Mid)},
      {17, palette.color(QPalette::Disabled, QPalette::Text)},
      {18, palette.color(QPalette::ButtonText)},
      {20, palette.color(QPalette::Light)},
      {21, palette.color(QPalette::Shadow)},
      {22, palette.color(QPalette::Midlight)},
      {23, palette.color(QPalette::ToolTipText)},
      {24, palette.color(QPalette::ToolTipBase)},
      {26, palette.color(QPalette::Link)},
  };
  // Every slot gets its classic value first, so an index without a role, such as 6, still has a
  // colour. In the other order this pass would wipe out the palette's colours.
  for (std::size_t i = 0; i < g_paletteColors.size(); ++i) {
    g_paletteColors[i].store(ClassicSysColor(static_cast<int>(i)));
  }
  for (const auto& [index, color] : roles) {
    // The index is not checked here, so a row added to roles must stay below the table's size of
    // 31. Alpha is dropped.
    g_paletteColors[static_cast<std::size_t>(index)].store(
        Color::Rgb(static_cast<unsigned>(color.red()), static_cast<unsigned>(color.green()),
                   static_cast<unsigned>(color.blue())));
  }
  // Registered last, so the first lookup through the provider finds a filled table.
  SetSysColorProvider(&PaletteColor);
}

bool InstallChineseTranslations(QApplication& app) {
  const QLocale chinese(QLocale::Chinese, QLocale::China);
  QLocale::setDefault(chinese);
  auto* qt = new QTranslator(&app);
  // The default locale is set by now, so numbers are written the Chinese way even when this load
  // fails.
  if (!qt->load(chinese, QStringLiteral("qtbase"), QStringLiteral("_"),
                QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete qt;
    return false;
  }
  QApplication::installTranslator(qt);
  return true;
}

bool InstallEnglishTranslations(QApplication& app) {
  auto* own = new QTranslator(&app);
  // Language and locale change only after the catalogue has loaded, so a false return leaves both
  // untouched and the constructor can fall back to Chinese.
  if (!own->load(QStringLiteral(":/i18n/tamsor_en.qm"))) {
    delete own;
    return false;
  }
  QApplication::installTranslator(own);
  SetLanguage(Language::kEnglish);
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  return true;
}

TamsorApp::TamsorApp(int& argc, char** argv) : QApplication(argc, argv) {
  // Without its catalogue the program stays Chinese throughout, rows included.
  if (ChooseLanguage(StoredLanguage()) != Language::kEnglish ||
      !InstallEnglishTranslations(*this)) {
    // Reached when another language is chosen or the English catalogue fails to load; the English
    // installer is not even called in the first case. The result of the next call can be ignored,
    // since only Qt's own texts depend on it.
    SetLanguage(Language::kChinese);
    InstallChineseTranslations(*this);
  }
  InstallPaletteColors(palette());
  setApplicationName(QStringLiteral("Tamsor"));
  setApplicationVersion(QStringLiteral("1.0"));
  setDesktopFileName(QStringLiteral("tamsor"));
  setWindowIcon(AppIcon());
}

bool EnsureReadableSettings(Prompts& prompts) {
  const Status store = CheckSettingsStore();
  if (store.ok()) return true;
  const int answer = prompts.Choose(
      nullptr,
      QCoreApplication::translate(
          "Tamsor", "无法读取设置文件：\n%1\n\n可以把它移到一旁（不删除），以默认设置启动。")
          .arg(QString::fromStdString(SettingsStorePath())),
      {QCoreApplication::translate("Tamsor", "移开并使用默认设置"),
       QCoreApplication::translate("Tamsor", "退出")});
  // 0 is the first choice, moving the file aside. Any other answer leaves the store where it is
  // and ends the start.
  if (answer != 0) return false;
  std::string movedTo;
  if (const Status s = MoveSettingsStoreAside(&movedTo); !s.ok()) {
    prompts.Message(nullptr,
                    QCoreApplication::translate("Tamsor", "无法移开设置文件：\n%1")
                        .arg(QString::fromStdString(s.message())),
                    Prompts::kError, false);
    return false;
  }
  prompts.Message(nullptr,
                  QCoreApplication::translate("Tamsor", "原设置文件已移到：\n%1")
                      .arg(QString::fromStdString(movedTo)),
                  Prompts::kInformation, false);
  // The store is checked again after the move, and that second result decides whether the program
  // starts.
  return CheckSettingsStore().ok();
}

// Returns 2 before any window exists when the settings cannot be used, otherwise 0 once the event
// loop has ended.
int TamsorApp::InitInstance(bool quitWhenShown) {
  if (!EnsureReadableSettings(DefaultPrompts())) return 2;
  // Hiding the window into the tray must not end the program: only closing the window does.
  setQuitOnLastWindowClosed(false);
  // Declared before the dialog, which takes it by reference: locals are destroyed in reverse
  // order, so it outlives the dialog.
  const std::unique_ptr<FileSystem> fs = MakeSystemFileSystem();
  TamsorDlg dlg(DefaultPrompts(), *fs);
  // With quitting on the last closed window turned off, this ends exec(): CloseRoutine finishes in
  // QDialog::reject, which emits finished.
  connect(&dlg, &QDialog::finished, this, &QApplication::quit);
  dlg.show();
  // The zero timer fires only inside exec(). Closing directly here would call quit before the loop
  // runs, where it has no effect, and exec() would then never return.
  if (quitWhenShown) QTimer::singleShot(0, &dlg, [&dlg] { dlg.CloseRoutine(); });
  exec();
  return 0;
}

}  // namespace tamsor

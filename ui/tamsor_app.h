// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#pragma once

#include <QApplication>
#include <QPalette>

namespace tamsor {

// Qt's own dialogs and buttons (file dialogs, message box buttons) in the program's language,
// Chinese, and sizes and numbers written the Chinese way. False when Qt's translations are not
// installed; the program then works in Qt's English.
bool InstallChineseTranslations(QApplication& app);

// The program in English: its own texts from the English catalogue, Qt's as Qt writes them, the
// rows' words of report/run_text. False when the catalogue cannot be loaded.
bool InstallEnglishTranslations(QApplication& app);

// System colours in schemes ("window", "highlight", ...) from this palette from now on.
void InstallPaletteColors(const QPalette& palette);

class Prompts;

// When the settings store cannot be read: says so, naming it, and offers to move it aside and
// start from the defaults. True when the store can be used (now); false when the program is to
// end (the offer declined, or the file could not be moved), with nothing written.
bool EnsureReadableSettings(Prompts& prompts);

// The application: runs the main window; the program ends when it closes.
class TamsorApp : public QApplication {
  Q_OBJECT
 public:
  TamsorApp(int& argc, char** argv);
  // Shows the main window and runs until it closes. With quitWhenShown the program ends as
  // soon as the window is on screen (for start-up timing).
  int InitInstance(bool quitWhenShown = false);
};

}  // namespace tamsor

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#pragma once

#include <QObject>
#include <QStringList>
#include <deque>
#include <memory>
#include <string>
#include <string_view>

#include "editor/scheme_editor.h"
#include "engine/clean_plan.h"
#include "tests/support/fs_support.h"
#include "tests/support/test_support.h"
#include "ui/prompts.h"

class QMenu;

namespace tamsor::test {

// Answers the program's prompts from queues and records what was asked.
class FakePrompts : public Prompts {
 public:
  bool Message(QWidget*, const QString& text, Icon icon, bool okCancel) override {
    messages << text;
    icons.push_back(icon);
    if (!okCancel) return true;
    const bool answer = okAnswers.empty() ? true : okAnswers.front();
    if (!okAnswers.empty()) okAnswers.pop_front();
    return answer;
  }
  // Answers from `confirms`; when it is empty, 取消.
  bool ConfirmIrreversible(QWidget*, const QString& text, const QString&) override {
    messages << text;
    icons.push_back(kWarning);
    if (confirms.empty()) return false;
    const bool answer = confirms.front();
    confirms.pop_front();
    return answer;
  }
  std::deque<bool> confirms;
  // Answers from `choices`; when it is empty, the second button (for the edit prompt: discard).
  int Choose(QWidget*, const QString& text, const QStringList&) override {
    messages << text;
    icons.push_back(kQuestion);
    if (choices.empty()) return 1;
    const int answer = choices.front();
    choices.pop_front();
    return answer;
  }
  QString ChooseFolder(QWidget*, const QString& title) override {
    folderTitles << title;
    return Next(folders);
  }
  QString ChooseOpenFile(QWidget*, const QString&, const QString&) override { return Next(files); }
  QString ChooseSaveFile(QWidget*, const QString&, const QString&) override { return Next(files); }
  // Answers from `texts`; when it is empty, as if cancelled.
  std::optional<QString> AskText(QWidget*, const QString& label, const QString& text) override {
    messages << label;
    offered << text;
    if (texts.empty()) return std::nullopt;
    QString answer = texts.front();
    texts.pop_front();
    return answer;
  }
  void OpenFolder(const QString& path) override { opened << path; }

  QStringList messages, folderTitles, opened;
  QStringList offered;  // the text each AskText started with
  std::vector<Icon> icons;
  std::deque<QString> folders, files, texts;
  std::deque<bool> okAnswers;
  std::deque<int> choices;

 private:
  static QString Next(std::deque<QString>& q) {
    if (q.empty()) return {};
    QString s = q.front();
    q.pop_front();
    return s;
  }
};

inline QString Q(const std::string& s) {
  return QString::fromStdString(s);
}

// The menu's commands as "+text" (enabled) or "-text" (greyed); deletes the menu.
QStringList MenuState(QMenu* menu);

// A stored list ("LastPathList", "TreesList") as it loads.
QStringList LoadListSetting(std::u16string_view name);

// The first item with this text, in display order.
NodeId FindItem(const SchemeEditor& tree, std::u16string_view text);

// A test object whose every test starts with empty settings and a temporary folder.
class FreshSettingsTest : public QObject {
  Q_OBJECT
 protected:
  std::unique_ptr<ScopedConfigHome> m_config;
  std::unique_ptr<TempDir> m_dir;
  // The prompts of a test that answers none itself.
  std::unique_ptr<FakePrompts> m_prompts;

 private slots:
  void init() {
    m_config = std::make_unique<ScopedConfigHome>();
    m_dir = std::make_unique<TempDir>();
    m_prompts = std::make_unique<FakePrompts>();
  }
  void cleanup() {
    m_prompts.reset();
    m_dir.reset();
    m_config.reset();
  }
};

// A plan of one 4 KiB object file, dir/a.obj, under the rule *.obj.
CleanPlan OneFilePlan(const std::string& dir);

// What of the window's texts a person could not read whole, each after the name of the widget
// it is on: a label's lines beyond its width or height (descenders included), a button's caption
// beyond its button, a frame's title, a list row lower than its font, a log summary narrower
// than its text, any worded control partly off the window.
QStringList CutTexts(QWidget& window);

// Runs a Qt Test object on the offscreen platform with a home, settings and trash of its own.
int RunQtTest(QObject* test, int argc, char** argv);

}  // namespace tamsor::test

#define TAMSOR_QTEST_MAIN(TestClass)                   \
  int main(int argc, char** argv) {                    \
    TestClass test;                                    \
    return tamsor::test::RunQtTest(&test, argc, argv); \
  }

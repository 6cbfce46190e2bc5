// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#pragma once

#include <QObject>
#include <QStringList>
#include <deque>

#include "ui/prompts.h"

namespace tamsor::test {

// Answers the program's prompts from queues and records what was asked.
class FakePrompts : public IPrompts {
 public:
  FakePrompts() { SetPrompts(this); }
  ~FakePrompts() override { SetPrompts(nullptr); }

  bool Message(QWidget*, const QString& text, Icon icon, bool okCancel) override {
    messages << text;
    icons.push_back(icon);
    if (!okCancel) return true;
    const bool answer = okAnswers.empty() ? true : okAnswers.front();
    if (!okAnswers.empty()) okAnswers.pop_front();
    return answer;
  }
  QString ChooseFolder(QWidget*, const QString& title) override {
    folderTitles << title;
    return Next(folders);
  }
  QString ChooseOpenFile(QWidget*, const QString&, const QString&) override { return Next(files); }
  QString ChooseSaveFile(QWidget*, const QString&, const QString&) override { return Next(files); }
  void OpenFolder(const QString& path) override { opened << path; }

  QStringList messages, folderTitles, opened;
  std::vector<Icon> icons;
  std::deque<QString> folders, files;
  std::deque<bool> okAnswers;

 private:
  static QString Next(std::deque<QString>& q) {
    if (q.empty()) return {};
    QString s = q.front();
    q.pop_front();
    return s;
  }
};

// Runs a Qt Test object on the offscreen platform with a home, settings and trash of its own.
int RunQtTest(QObject* test, int argc, char** argv);

}  // namespace tamsor::test

#define TAMSOR_QTEST_MAIN(TestClass)                   \
  int main(int argc, char** argv) {                    \
    TestClass test;                                    \
    return tamsor::test::RunQtTest(&test, argc, argv); \
  }

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#pragma once

#include <QWidget>
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/clean_plan.h"
#include "engine/clean_run.h"

class QLabel;
class QTimer;
class QTreeWidget;

namespace tamsor {

// What a scheme being edited would delete in the listed directories: files, folders and bytes,
// per rule, with the first entries of each. Recomputed in the background a moment after each
// change, the computation before cancelled; it never blocks the window and deletes nothing.
class LivePreviewPanel : public QWidget {
  Q_OBJECT
 public:
  explicit LivePreviewPanel(FileSystem& fs, QWidget* parent = nullptr);
  ~LivePreviewPanel() override;

  void SetDirectories(std::vector<std::string> dirs);
  // The scheme as its file would hold it, and whether rules apply inside their folders.
  // Nothing is recomputed when both are what they were.
  void SchemeChanged(std::string schemeText, bool scopeRules);

  // For tests: computations started, and those cancelled by a newer edit.
  int Started() const { return m_started; }
  int Cancelled() const { return m_cancelled; }
  bool Busy() const { return m_job != nullptr || m_debouncePending; }

 signals:
  void updated();

 private:
  FileSystem& m_fs;
  struct Job;
  void Start();
  void Poll();
  void Show(const CleanPlan& plan);

  std::vector<std::string> m_dirs;
  std::string m_text;
  bool m_scope = true;
  bool m_debouncePending = false;
  QTimer* m_debounce = nullptr;
  QTimer* m_poll = nullptr;
  QLabel* m_summary = nullptr;
  QTreeWidget* m_rules = nullptr;
  std::unique_ptr<Job> m_job;
  std::vector<std::unique_ptr<Job>> m_cancelledJobs;  // ending; joined once done
  int m_started = 0;
  int m_cancelled = 0;
};

}  // namespace tamsor

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#pragma once

#include <QWidget>
#include <string>
#include <vector>

#include "desktop/live_preview_jobs.h"

class QLabel;
class QTimer;
class QTreeWidget;

namespace tamsor {

// What a scheme being edited would delete in the listed directories: files, folders and bytes,
// per rule, with the first entries of each. Shows what LivePreviewJobs computes, polling it on
// a timer while it works.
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
  int Started() const { return m_jobs.started(); }
  int Cancelled() const { return m_jobs.cancelled(); }
  bool Busy() const { return m_jobs.Busy(); }

 signals:
  void updated();

 private:
  void Poll();
  void Show(const CleanPlan& plan);

  LivePreviewJobs m_jobs;
  QTimer* m_poll = nullptr;
  QLabel* m_summary = nullptr;
  QTreeWidget* m_rules = nullptr;
};

}  // namespace tamsor

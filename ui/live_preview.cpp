// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#include "ui/live_preview.h"

#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "platform/text.h"

namespace tamsor {

namespace {

constexpr int kDebounceMs = 300;
constexpr int kPollMs = 50;
constexpr int kEntriesPerRule = 5;

class NullSink : public CleanSink {
  void AddLogRow(const LogRow&) override {}
};

}  // namespace

struct LivePreviewPanel::Job {
  explicit Job(FileSystem& fs) : run(fs) {}
  CleanRun run;
  NullSink sink;
  CleanPlan plan;
  std::atomic<bool> done{false};
  std::thread thread;
};

LivePreviewPanel::LivePreviewPanel(FileSystem& fs, QWidget* parent) : QWidget(parent), m_fs(fs) {
  setObjectName(QStringLiteral("livePreview"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* title = new QLabel(tr("实时预览：当前方案将删除"), this);
  m_summary = new QLabel(this);
  m_summary->setObjectName(QStringLiteral("livePreviewSummary"));
  m_summary->setWordWrap(true);
  m_rules = new QTreeWidget(this);
  m_rules->setObjectName(QStringLiteral("livePreviewRules"));
  m_rules->setHeaderLabels({tr("规则 / 路径"), tr("数量")});
  m_rules->header()->setStretchLastSection(false);
  m_rules->header()->setSectionResizeMode(0, QHeaderView::Stretch);
  m_rules->setTextElideMode(Qt::ElideMiddle);
  layout->addWidget(title);
  layout->addWidget(m_summary);
  layout->addWidget(m_rules, 1);
  m_debounce = new QTimer(this);
  m_debounce->setSingleShot(true);
  m_debounce->setInterval(kDebounceMs);
  connect(m_debounce, &QTimer::timeout, this, &LivePreviewPanel::Start);
  m_poll = new QTimer(this);
  m_poll->setInterval(kPollMs);
  connect(m_poll, &QTimer::timeout, this, &LivePreviewPanel::Poll);
  m_summary->setText(tr("（没有要清理的目录）"));
}

LivePreviewPanel::~LivePreviewPanel() {
  if (m_job) {
    m_job->run.RequestStop();
    m_cancelledJobs.push_back(std::move(m_job));
  }
  for (auto& job : m_cancelledJobs) {
    if (job->thread.joinable()) job->thread.join();
  }
}

void LivePreviewPanel::SetDirectories(std::vector<std::string> dirs) {
  m_dirs = std::move(dirs);
  m_text.clear();  // recompute on the next scheme
}

void LivePreviewPanel::SchemeChanged(std::string schemeText, bool scopeRules) {
  if (schemeText == m_text && scopeRules == m_scope) return;
  m_text = std::move(schemeText);
  m_scope = scopeRules;
  m_debouncePending = true;
  m_debounce->start();
}

void LivePreviewPanel::Start() {
  m_debouncePending = false;
  if (m_job) {
    // The computation for an earlier edit is of no use now: it ends at its next entry.
    m_job->run.RequestStop();
    m_cancelledJobs.push_back(std::move(m_job));
    ++m_cancelled;
  }
  if (m_dirs.empty() || m_text.empty()) {
    m_summary->setText(tr("（没有要清理的目录）"));
    m_rules->clear();
    emit updated();
    return;
  }
  CleanRequest request;
  request.dirs = m_dirs;
  request.schemeText = m_text;
  request.scopeRules = m_scope;
  request.dryRun = true;
  m_job = std::make_unique<Job>(m_fs);
  Job* job = m_job.get();
  job->thread = std::thread([job, request = std::move(request)]() mutable {
    job->run.Preview(std::move(request), job->sink, &job->plan);
    job->done.store(true);
  });
  ++m_started;
  m_summary->setText(tr("正在计算…"));
  m_poll->start();
}

void LivePreviewPanel::Poll() {
  std::erase_if(m_cancelledJobs, [](std::unique_ptr<Job>& job) {
    if (!job->done.load()) return false;
    job->thread.join();
    return true;
  });
  if (m_job && m_job->done.load()) {
    m_job->thread.join();
    Show(m_job->plan);
    m_job.reset();
    emit updated();
  }
  if (!m_job && m_cancelledJobs.empty()) m_poll->stop();
}

void LivePreviewPanel::Show(const CleanPlan& plan) {
  m_summary->setText(tr("%1 个文件、%2 个文件夹，共 %3")
                         .arg(plan.totals.files)
                         .arg(plan.totals.folders)
                         .arg(QLocale().formattedDataSize(plan.totals.bytes)));
  m_rules->clear();
  std::vector<QTreeWidgetItem*> items;
  for (const PlanRule& rule : plan.rules) {
    auto* item = new QTreeWidgetItem(m_rules);
    item->setText(0, QString::fromStdU16String(rule.name));
    item->setText(1, QString::number(rule.totals.files + rule.totals.folders));
    items.push_back(item);
  }
  std::vector<int> shown(plan.rules.size(), 0);
  for (const PlannedEntry& e : plan.entries) {
    if (e.rule >= items.size() || shown[e.rule]++ >= kEntriesPerRule) continue;
    auto* child = new QTreeWidgetItem(items[e.rule]);
    const QString path = QString::fromStdString(EscapeForDisplay(plan.PathOf(e)));
    child->setText(0, path);
    child->setToolTip(0, path);
  }
}

}  // namespace tamsor

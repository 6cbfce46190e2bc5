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
#include "report/run_text.h"

namespace tamsor {

namespace {

// Displays the plan that LivePreviewJobs computes for the scheme being edited. SchemeChanged hands
// over the text with the current time and starts the timer if the jobs object asks for it. Each
// tick, Poll turns the reported update into label text and tree rows, and it stops the timer once
// no more polling is needed.
constexpr int kPollMs = 50;
constexpr std::size_t kEntriesPerRule = 5;

}  // namespace

LivePreviewPanel::LivePreviewPanel(FileSystem& fs, QWidget* parent) : QWidget(parent), m_jobs(fs) {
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
  // Turned off so that the path column takes the spare width and the count column does not.
  m_rules->header()->setStretchLastSection(false);
  m_rules->header()->setSectionResizeMode(0, QHeaderView::Stretch);
  // Cutting in the middle keeps both the start of a path and its file name readable.
  m_rules->setTextElideMode(Qt::ElideMiddle);
  layout->addWidget(title);
  layout->addWidget(m_summary);
  layout->addWidget(m_rules, 1);
  m_poll = new QTimer(this);
  m_poll->setInterval(kPollMs);
  connect(m_poll, &QTimer::timeout, this, &LivePreviewPanel::Poll);
  m_summary->setText(tr("（没有要清理的目录）"));
}

LivePreviewPanel::~LivePreviewPanel() = default;

void LivePreviewPanel::SetDirectories(std::vector<std::string> dirs) {
  // Starts no polling; only SchemeChanged starts the timer.
  m_jobs.SetDirectories(std::move(dirs));
}

void LivePreviewPanel::SchemeChanged(std::string schemeText, bool scopeRules) {
  if (m_jobs.SchemeChanged(std::move(schemeText), scopeRules, LivePreviewJobs::Clock::now())) {
    m_poll->start();
  }
}

void LivePreviewPanel::Poll() {
  switch (m_jobs.Poll(LivePreviewJobs::Clock::now())) {
    case LivePreviewJobs::Update::kNone:
      break;
    // The previous rules stay in the tree while the new ones are computed, and updated() is not
    // emitted for this step.
    case LivePreviewJobs::Update::kComputing:
      m_summary->setText(tr("正在计算…"));
      break;
    case LivePreviewJobs::Update::kNothingToPreview:
      m_summary->setText(tr("（没有要清理的目录）"));
      m_rules->clear();
      emit updated();
      break;
    case LivePreviewJobs::Update::kReady:
      Show(m_jobs.plan());
      emit updated();
      break;
  }
  // Tested after the update is handled, so the last result is on screen before the timer stops.
  if (!m_jobs.NeedsPolling()) m_poll->stop();
}

void LivePreviewPanel::Show(const CleanPlan& plan) {
  m_summary->setText(QString::fromStdU16String(PlanTotalsText(plan.totals, true)));
  m_rules->clear();
  for (const RuleSample& sample : SampleByRule(plan, kEntriesPerRule)) {
    auto* item = new QTreeWidgetItem(m_rules);
    item->setText(0, QString::fromStdU16String(sample.rule));
    item->setText(1, QString::number(sample.count));
    for (const std::string& shown : sample.paths) {
      auto* child = new QTreeWidgetItem(item);
      const QString path = QString::fromStdString(shown);
      child->setText(0, path);
      // The column may shorten the path, so the tooltip carries it in full.
      child->setToolTip(0, path);
    }
  }
}

}  // namespace tamsor

// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#include "ui/tamsor_dlg.h"

#include <algorithm>

#include <QCheckBox>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLocale>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QStatusBar>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QTimer>
#include <climits>

#include "engine/deleter.h"
#include "engine/undo.h"
#include "platform/text.h"
#include "platform/trash_history.h"
#include "report/messages.h"
#include "report/run_text.h"
#include "settings/settings.h"
#include "ui/about_dlg.h"
#include "ui/artwork.h"
#include "ui/config_dlg.h"
#include "ui/directory_list.h"
#include "ui/preview_dlg.h"
#include "ui/prompts.h"
#include "ui/result_log.h"

namespace tamsor {

namespace {

constexpr int kTimerMs = 50;
// The log area cut off when the log is hidden, in dialog units (the lower part from the
// "清理状态" group down).
constexpr int kLogAreaDlu = 145;

QString FromU16(const std::u16string& s) {
  return QString::fromUtf16(s.data(), static_cast<qsizetype>(s.size()));
}

// The banner: our picture, and the About box from its context menu.
class Banner : public QLabel {
 public:
  Banner(QWidget* parent, std::function<void()> about)
      : QLabel(parent), m_about(std::move(about)) {}

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override {
    QMenu menu(this);
    menu.addAction(QStringLiteral("&About Tamsor..."), m_about);
    menu.exec(event->globalPos());
  }

 private:
  std::function<void()> m_about;
};

}  // namespace

TamsorDlg::TamsorDlg(Prompts& prompts, FileSystem& fs, QWidget* parent)
    : QDialog(parent), m_prompts(prompts), m_fs(fs), m_controller(fs) {
  setObjectName(QStringLiteral("CTamsorDlg"));
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                 Qt::WindowCloseButtonHint);
  setWindowTitle(QStringLiteral("Tamsor - Kelmaro ") + kSponsorAddress + tr(" 专版"));
  setWindowIcon(AppIcon());
  BuildControls();
  InitDialog();
}

TamsorDlg::~TamsorDlg() = default;

void TamsorDlg::BuildControls() {
  const DialogUnits du(font());
  auto button = [this](const char* name, const QString& text, const QRect& r) {
    return MakeButton(this, name, text, r);
  };
  // Group boxes first, so the controls inside them are drawn over them.
  m_groupOptions = new QGroupBox(tr("清理选项"), this);
  m_groupOptions->setObjectName(QStringLiteral("groupOptions"));
  m_groupOptions->setGeometry(du.Rect(7, 115, 452, 88));
  m_groupStatus = new QGroupBox(tr("清理状态"), this);
  m_groupStatus->setObjectName(QStringLiteral("groupStatus"));
  m_groupStatus->setGeometry(du.Rect(7, 209, 452, 138));

  m_btnScan = button("btnScan", tr("【扫描并删除】"), du.Rect(300, 126, 69, 14));
  m_btnSettings = button("btnSettings", tr("设置信息"), du.Rect(234, 126, 63, 14));
  m_btnDeleteDir = button("btnDeleteDir", tr("删除目录"), du.Rect(102, 126, 63, 14));
  m_btnAddDir = button("btnAddDir", tr("添加目录"), du.Rect(36, 126, 63, 14));
  m_btnToggleLog = button("btnToggleLog", tr("显示日志↓"), du.Rect(168, 126, 63, 14));

  m_listDirs = new DirectoryList(m_prompts, m_fs, this);
  m_listDirs->setGeometry(du.Rect(14, 144, 437, 52));
  m_listDirs->SetBusyQuery([this] { return m_busy; });

  m_banner = new Banner(this, [this] { ShowAbout(); });
  m_banner->setObjectName(QStringLiteral("banner"));
  const QPixmap banner = BannerPixmap();
  m_banner->setPixmap(banner);
  m_banner->setGeometry(QRect(QPoint(du.X(7), du.Y(7)), banner.size()));

  m_progress = new QProgressBar(this);
  m_progress->setObjectName(QStringLiteral("progress"));
  m_progress->setGeometry(du.Rect(7, 102, 452, 8));
  m_progress->setTextVisible(false);
  m_progress->setRange(0, 100);
  m_progress->setValue(0);

  m_listLog = new ResultLog(m_prompts, this);
  m_listLog->setGeometry(du.Rect(15, 219, 435, 121));

  m_checkSavePathList =
      MakeCheckBox(this, "checkSavePathList", tr("保存目录列表"), du.Rect(379, 129, 59, 8));

  // Tab goes as the eye does: the buttons left to right, the list, the log.
  QWidget::setTabOrder(m_btnAddDir, m_btnDeleteDir);
  QWidget::setTabOrder(m_btnDeleteDir, m_btnToggleLog);
  QWidget::setTabOrder(m_btnToggleLog, m_btnSettings);
  QWidget::setTabOrder(m_btnSettings, m_btnScan);
  QWidget::setTabOrder(m_btnScan, m_checkSavePathList);
  QWidget::setTabOrder(m_checkSavePathList, m_listDirs);
  QWidget::setTabOrder(m_listDirs, m_listLog);

  connect(m_btnAddDir, &QPushButton::clicked, this, &TamsorDlg::OnAddDirectory);
  connect(m_btnDeleteDir, &QPushButton::clicked, this, &TamsorDlg::OnDeleteDirectory);
  connect(m_btnSettings, &QPushButton::clicked, this, &TamsorDlg::OnSettings);
  connect(m_btnScan, &QPushButton::clicked, this, &TamsorDlg::OnScanAndDelete);
  connect(m_btnToggleLog, &QPushButton::clicked, this, &TamsorDlg::OnToggleLog);
  connect(m_checkSavePathList, &QCheckBox::clicked, this, &TamsorDlg::OnSavePathList);

  auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
  connect(help, &QShortcut::activated, this, &TamsorDlg::ShowAbout);

  m_timer = new QTimer(this);
  m_timer->setInterval(kTimerMs);
  connect(m_timer, &QTimer::timeout, this, &TamsorDlg::OnTimer);

  // The template's size is the smallest, unless the longest summary a run can write needs more
  // (it reads across the log); what is more goes to the lists, the log first.
  CleanStats most;
  most.total = most.files = most.succeeded = 9999999;
  most.folders = most.failed = most.skipped = 999999;
  most.bytes = 999LL << 40;  // into the trash: the longer words
  const int summary = m_listLog->fontMetrics().horizontalAdvance(FromU16(FormatSummary(most))) +
                      12 + 2 * m_listLog->frameWidth() +
                      style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_listLog);
  m_smallestWidth = std::max(du.X(466), summary + du.X(31));
  setMinimumSize(m_smallestWidth, du.Y(366));
  resize(m_smallestWidth, du.Y(366));
}

void TamsorDlg::Relayout() {
  const DialogUnits du(font());
  const int wider = std::max(0, width() - du.X(466));
  const int smallest = m_logShown ? du.Y(366) : du.Y(366) - du.Y(kLogAreaDlu);
  const int taller = std::max(0, height() - smallest);
  // More height goes to the folder list, and with the log shown mostly to the log.
  // A status line of two lines takes its room from the lowest list.
  const int statusTaller =
      m_statusBar ? std::max(0, StatusHeight() - m_statusBar->sizeHint().height()) : 0;
  const int listTaller = m_logShown ? taller / 3 : taller - statusTaller;
  const int logTaller = taller - listTaller - (m_logShown ? statusTaller : 0);
  m_progress->setGeometry(du.Rect(7, 102, 452, 8).adjusted(0, 0, wider, 0));
  m_groupOptions->setGeometry(du.Rect(7, 115, 452, 88).adjusted(0, 0, wider, listTaller));
  m_listDirs->setGeometry(du.Rect(14, 144, 437, 52).adjusted(0, 0, wider, listTaller));
  m_groupStatus->setGeometry(
      du.Rect(7, 209, 452, 138).translated(0, listTaller).adjusted(0, 0, wider, logTaller));
  m_listLog->setGeometry(
      du.Rect(15, 219, 435, 121).translated(0, listTaller).adjusted(0, 0, wider, logTaller));
  // Hidden with the log, so that nothing of it shows under the status bar.
  m_groupStatus->setVisible(m_logShown);
  m_listLog->setVisible(m_logShown);
  PlaceStatusBar();
}

void TamsorDlg::InitDialog() {
  m_statusBar = new QStatusBar(this);
  m_statusBar->setObjectName(QStringLiteral("statusBar"));
  m_statusBar->setSizeGripEnabled(false);
  auto* part0 = new QLabel(this);
  part0->setObjectName(QStringLiteral("statusPart0"));
  part0->setMinimumWidth(190);
  part0->setWordWrap(true);
  m_statusText = part0;
  auto* part1 = new QLabel(QString(34, QLatin1Char(' ')) + QStringLiteral("★  Kelmaro -   ") +
                               kSponsorAddress + QStringLiteral("  ★"),
                           this);
  part1->setObjectName(QStringLiteral("statusPart1"));
  // The outcome takes the width left and a second line when it needs one; the sponsor line
  // keeps its own width (the window is never narrower than both need).
  part1->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
  m_statusBar->addWidget(part0, 1);
  m_statusBar->addWidget(part1);
  m_schemeName = new QLabel(this);
  m_schemeName->setObjectName(QStringLiteral("statusScheme"));
  // Clear of the window's edge.
  m_schemeName->setContentsMargins(4, 0, 8, 0);
  m_statusBar->addPermanentWidget(m_schemeName);
  // Shown once a run has moved something into the trash.
  m_btnUndo = new QPushButton(tr("撤销上次清理"), this);
  m_btnUndo->setObjectName(QStringLiteral("btnUndo"));
  m_btnUndo->setAutoDefault(false);
  m_btnUndo->setVisible(false);
  m_statusBar->addPermanentWidget(m_btnUndo);
  connect(m_btnUndo, &QPushButton::clicked, this, &TamsorDlg::OnUndoLastRun);
  m_listLog->onUndo = [this] { OnUndoLastRun(); };
  m_listLog->undoAvailable = [this] { return !m_busy && UndoAvailable(); };
  m_listLog->onEmptyTrash = [this] { OnEmptyTrash(); };
  m_listLog->idle = [this] { return !m_busy; };

  m_listDirs->SetImageList({FolderIcon(false), FolderIcon(true)});
  // The size it had, never below the smallest.
  if (const std::optional<std::pair<int, int>> size = ReadNumberPair(kWindowSize)) {
    const auto [w, h] = *size;
    if (w > 0 && h > 0) {
      resize(std::max(w, minimumWidth()), height());
      m_shownHeight = h;
    }
  }
  m_hiddenHeight = ReadDword(kHiddenLogHeight).value_or(0);
  SetLogVisible(false);
  if (ReadDword(kLogShown) == 1) OnToggleLog();
  UpdateDefaultButton();
  ShowSchemeName();
  // Where it was, as long as that is still on a screen.
  if (const std::optional<std::pair<int, int>> where = ReadNumberPair(kWindowPos)) {
    const QPoint pos(where->first, where->second);
    if (QGuiApplication::screenAt(pos + QPoint(20, 20))) move(pos);
  }

  // The way back stays offered after a restart, as long as the last run can be undone.
  m_btnUndo->setVisible(UndoAvailable());

  CleanOptions options;
  ReadCleanOptions(options);
  m_checkSavePathList->setChecked(options.savePathList == 1);
  if (options.savePathList == 1) {
    m_listDirs->Restore(ReadList(kLastPathList).value_or(std::vector<std::u16string>()));
  }
}

void TamsorDlg::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  if (!isMaximized()) (m_logShown ? m_shownHeight : m_hiddenHeight) = height();
  Relayout();
  FitStatus();
}

// Along the bottom edge, whatever the height.
void TamsorDlg::PlaceStatusBar() {
  if (!m_statusBar) return;
  m_statusBar->setGeometry(0, height() - StatusHeight(), width(), StatusHeight());
}

int TamsorDlg::StatusHeight() const {
  return m_statusBar->sizeHint().height();
}

void TamsorDlg::SetStatus(const QString& text) {
  m_statusText->setText(text);
  FitStatus();
}

void TamsorDlg::FitStatus() {
  // A long outcome takes a second line rather than losing its end.
  const int oneLine = m_statusText->fontMetrics().height();
  const int lines = m_statusText->heightForWidth(m_statusText->width());
  const int wanted = lines > oneLine ? lines : 0;
  if (m_statusText->minimumHeight() == wanted) return;
  m_statusText->setMinimumHeight(wanted);
  m_statusBar->layout()->activate();
  Relayout();
}

void TamsorDlg::SetLogVisible(bool show) {
  const DialogUnits du(font());
  const QSize full(m_smallestWidth, du.Y(366));
  const int collapsed = full.height() - du.Y(kLogAreaDlu);
  m_logShown = show;
  // Each way the window comes back to the height it last had that way.
  const int wanted =
      show ? std::max(m_shownHeight, full.height()) : std::max(m_hiddenHeight, collapsed);
  setMinimumSize(full.width(), show ? full.height() : collapsed);
  if (!isMaximized()) resize(width(), wanted);
  Relayout();
}

void TamsorDlg::OnToggleLog() {
  SetLogVisible(!m_logShown);
  m_btnToggleLog->setText(m_logShown ? tr("隐藏日志↑") : tr("显示日志↓"));
}

void TamsorDlg::OnAddDirectory() {
  m_listDirs->AddDirectory();
}

void TamsorDlg::OnDeleteDirectory() {
  if (m_listDirs->selectedItems().isEmpty()) {
    m_prompts.Message(this, tr("请先选择一个路径！"), Prompts::kWarning, false);
    return;
  }
  m_listDirs->DeleteSelected();
}

void TamsorDlg::OnSettings() {
  if (openSettings) {
    openSettings(this);
  } else {
    ConfigDlg settings(m_prompts, m_fs, this);
    settings.SetPreviewDirectories(m_listDirs->Folders().Utf8Paths());
    settings.exec();
  }
  UpdateDefaultButton();
  ShowSchemeName();
}

void TamsorDlg::ShowSchemeName() {
  const RunSettings settings = ReadRunSettings();
  const std::string& scheme = settings.scheme;
  if (!settings.preset.empty()) {
    const std::u16string builtin =
        std::u16string(kBuiltinSchemePrefix) + Utf8ToUtf16(settings.preset);
    m_schemeName->setText(FromU16(SchemeTitle(builtin)));
    m_schemeName->setToolTip(FromU16(SchemeSummary(builtin)));
    return;
  }
  if (scheme.empty()) {
    m_schemeName->setText(tr("方案：内置"));
    m_schemeName->setToolTip(tr("内置的默认方案"));
    return;
  }
  const QString path = QString::fromStdString(scheme);
  const QFileInfo info(path);
  m_schemeName->setText(tr("方案：") + info.fileName() +
                        (info.exists() ? QString() : tr("（找不到）")));
  m_schemeName->setToolTip(path);
}

void TamsorDlg::UpdateDefaultButton() {
  // Enter presses the button that has the focus and no other: a key meant for the list never
  // starts a run.
  for (QPushButton* button : findChildren<QPushButton*>()) {
    button->setDefault(false);
    button->setAutoDefault(true);
  }
}

void TamsorDlg::keyPressEvent(QKeyEvent* event) {
  // Esc never closes the window with a list and a log on it; it stops a preview under way.
  if (event->key() == Qt::Key_Escape) {
    if (m_busy && m_controller.job() == JobKind::kPreview) m_controller.Stop();
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

void TamsorDlg::OnSavePathList() {
  WriteDword(kSavePathList, m_checkSavePathList->isChecked() ? 1 : 0);
}

void TamsorDlg::ShowAbout() {
  AboutDlg about(this);
  about.exec();
}

void TamsorDlg::SetRunButtonsEnabled(bool enabled) {
  m_btnSettings->setEnabled(enabled);
  m_btnAddDir->setEnabled(enabled);
  m_btnDeleteDir->setEnabled(enabled);
}

void TamsorDlg::OnScanAndDelete() {
  if (m_busy) {
    // During a run the button stops it: the entry at hand is finished, then the summary.
    m_controller.Stop();
    m_btnScan->setEnabled(false);
    return;
  }
  m_listLog->ClearAll();
  if (m_listDirs->count() == 0) {
    m_prompts.Message(this, tr("请先选择或添加要清理的目录！"), Prompts::kInformation, false);
    return;
  }
  // The scheme is settled before the run: one that cannot be used is said, and nothing goes.
  const PreparedRun prepared = PrepareRun(m_listDirs->Folders().Utf8Paths());
  const CleanRequest& request = prepared.request;
  if (!prepared.schemeStatus.ok()) {
    m_prompts.Message(this,
                      tr("当前方案无法使用，没有删除任何文件：\n%1\n%2\n"
                         "请在“设置信息”中选择其他方案。")
                          .arg(QString::fromStdString(request.scheme),
                               QString::fromStdString(prepared.schemeStatus.message())),
                      Prompts::kError, false);
    return;
  }
  if (prepared.previewFirst) {
    m_undoWasShown = m_btnUndo->isVisible();
    BeginJob();
    m_controller.StartPreview(request);
    return;
  }
  // Without a preview and without the trash, one click would delete for good: that is asked.
  if (request.mode == DeleteMode::kPermanent &&
      !m_prompts.ConfirmIrreversible(
          this,
          tr("不先预览，也不经过回收站：方案选中的文件和文件夹将被立即永久删除，无法恢复。"
             "确定要删除吗？"),
          tr("永久删除"))) {
    SetStatus(tr("已取消：没有删除任何文件"));
    return;
  }
  BeginJob();
  m_controller.StartScan(request);
}

void TamsorDlg::ShowPreview() {
  const CleanPlan& plan = *m_controller.plan();
  SetStatus(FromU16(PreviewStatusText(plan)));
  // With nothing to delete there is nothing to confirm: the run only reports its totals.
  bool yes = true;
  if (!plan.entries.empty()) {
    PreviewDlg preview(plan, m_fs, this);
    yes = answerPreview ? answerPreview(preview) : preview.exec() == QDialog::Accepted;
  }
  if (!yes) {
    SetStatus(tr("已取消：没有删除任何文件"));
    m_btnUndo->setVisible(m_undoWasShown);
    m_controller.DropPlan();
    emit runFinished();
    return;
  }
  // The run reports the preview's own rows again, each in its place.
  m_listLog->ClearAll();
  BeginJob();
  m_controller.StartPlanRun();
}

void TamsorDlg::BeginJob() {
  m_busy = true;
  SetRunButtonsEnabled(false);
  m_btnScan->setText(tr("停止"));
  m_btnScan->setEnabled(true);
  m_statusText->clear();
  m_runClock.start();
  m_btnUndo->setVisible(false);
  m_progress->setRange(0, 0);
  m_progress->setValue(0);
  m_timer->start();
}

bool TamsorDlg::UndoAvailable() const {
  const auto last = m_controller.LastUndoable();
  return last.ok() && last.value().runId != 0;
}

void TamsorDlg::OnUndoLastRun() {
  if (m_busy) return;
  const auto last = m_controller.LastUndoable();
  if (!last.ok() || last.value().runId == 0) {
    m_prompts.Message(
        this,
        last.ok() ? tr("没有可以撤销的清理。")
                  : tr("无法读取清理历史：") + QString::fromStdString(Say(last.status().message())),
        last.ok() ? Prompts::kInformation : Prompts::kError, false);
    return;
  }
  const long long runId = last.value().runId;
  const QString question = tr("把上次清理移到回收站的 %1 个文件和文件夹放回原处吗？\n"
                              "原处已有同名文件的不会被覆盖，仍留在回收站里。")
                               .arg(last.value().entries);
  if (!m_prompts.Message(this, question, Prompts::kQuestion, true)) return;
  m_listLog->ClearAll();
  BeginJob();
  m_controller.StartUndo(runId);
}

void TamsorDlg::OnEmptyTrash() {
  if (m_busy) return;
  m_undoWasShown = m_btnUndo->isVisible();
  BeginJob();
  m_controller.StartTrashSurvey();
}

void TamsorDlg::AskEmptyTrash() {
  const InTrashTotals found = m_controller.inTrash();
  if (found.entries == 0) {
    SetStatus(tr("回收站中没有本程序移入的项目"));
    return;
  }
  const QString question = tr("从回收站永久删除本程序清理时移入的 %1 个文件和文件夹（%2）吗？\n"
                              "删除后无法恢复，也无法撤销。")
                               .arg(found.entries)
                               .arg(FromU16(SizeText(found.bytes)));
  if (!m_prompts.ConfirmIrreversible(this, question, tr("永久删除"))) {
    SetStatus(tr("已取消：没有删除任何文件"));
    return;
  }
  m_listLog->ClearAll();
  BeginJob();
  m_controller.StartEmptyTrash();
}

void TamsorDlg::OnTimer() {
  RowQueue::Batch batch = m_controller.Take(kRowsPerTick);
  if (batch.rangeSet) {
    m_progress->setRange(0, static_cast<int>(std::min<long long>(batch.range, INT_MAX)));
  }
  m_listLog->AppendQueued(std::move(batch.rows));
  const RunController::Progress progress = m_controller.progress();
  const JobKind job = m_controller.job();
  const bool undoing = job == JobKind::kUndo || job == JobKind::kEmptyTrash;
  if (job == JobKind::kTrashSurvey) {
    SetStatus(tr("正在查看回收站中本程序移入的项目..."));
  } else if (m_progress->maximum() > 0 && !undoing) {
    m_progress->setValue(
        static_cast<int>(std::min<long long>(progress.done, m_progress->maximum())));
  }
  const double secs = std::max(0.001, static_cast<double>(m_runClock.elapsed()) / 1000.0);
  if (undoing) {
    // Undo shows its progress as a run does: done of total, and the rate.
    const long long total = progress.total;
    const long long done = progress.done;
    if (total > 0) {
      m_progress->setRange(0, static_cast<int>(std::min<long long>(total, INT_MAX)));
      m_progress->setValue(static_cast<int>(std::min<long long>(done, INT_MAX)));
    }
    SetStatus((job == JobKind::kUndo ? tr("已放回 %1 / %2 项，每秒 %3 项")
                                     : tr("已从回收站删除 %1 / %2 项，每秒 %3 项"))
                  .arg(done)
                  .arg(total)
                  .arg(static_cast<long long>(static_cast<double>(done) / secs)));
  } else if (job != JobKind::kTrashSurvey) {
    const long long total = progress.total;
    const long long done = progress.done;
    SetStatus(total > 0 ? tr("已处理 %1 / %2 项，每秒 %3 项")
                              .arg(done)
                              .arg(total)
                              .arg(static_cast<long long>(static_cast<double>(done) / secs))
                        : tr("正在统计：%1 项").arg(done));
  }
  if (batch.finished) FinishRun(batch.endClose);
}

void TamsorDlg::FinishRun(bool endClose) {
  m_timer->stop();
  m_progress->setRange(0, 100);
  m_progress->setValue(0);
  m_busy = false;
  SetRunButtonsEnabled(true);
  m_btnScan->setText(tr("【扫描并删除】"));
  m_btnScan->setEnabled(true);
  const JobKind job = m_controller.job();
  if (job == JobKind::kPreview) {
    if (m_controller.stopped() || !m_controller.schemeProblem().empty()) {
      SetStatus(tr("已停止：没有删除任何文件"));
      m_btnUndo->setVisible(m_undoWasShown);
      m_controller.DropPlan();
      emit runFinished();
    } else {
      ShowPreview();
    }
    return;
  }
  if (job == JobKind::kTrashSurvey || job == JobKind::kEmptyTrash) {
    FinishTrashJob(job);
    if (!m_busy) emit runFinished();  // else the emptying asked for has begun
    return;
  }
  if (job != JobKind::kUndo) {
    // What happened, where it is seen even with the log hidden.
    SetStatus(
        FromU16(RunStatusText(m_controller.stats(), m_controller.stopped(), m_controller.mode(),
                              static_cast<double>(m_runClock.elapsed()) / 1000.0)));
  } else {
    const bool stopped = m_controller.stopped();
    const Status& status = m_controller.undoStatus();
    const UndoStats& stats = m_controller.undoStats();
    const QString summary = !status.ok()    ? QString::fromStdString(Say(status.message()))
                            : stats.stopped ? tr("已停止：") + FromU16(FormatUndoSummary(stats)) +
                                                  tr("其余的仍在回收站，可以再次撤销；")
                                            : FromU16(FormatUndoSummary(stats));
    std::vector<LogEntry> rows;
    rows.push_back({});
    rows.push_back({summary.toStdU16String()});
    m_listLog->AppendRows(std::move(rows));
    SetStatus(stopped ? tr("撤销已停止：其余的仍在回收站，可以再次撤销")
                      : tr("撤销完成，详见日志"));
  }
  // After a run that moved anything into the trash, the way back is one click away; so it is
  // after an undo that was stopped.
  m_btnUndo->setVisible((job != JobKind::kUndo && m_controller.historyRunId() != 0) ||
                        (job == JobKind::kUndo && m_controller.stopped()));
  m_controller.DropPlan();
  emit runFinished();
  if (endClose) CloseRoutine();
}

void TamsorDlg::FinishTrashJob(JobKind job) {
  m_btnUndo->setVisible(m_undoWasShown);
  const Status& status = m_controller.undoStatus();
  if (job == JobKind::kTrashSurvey) {
    if (!status.ok()) {
      SetStatus(tr("无法读取清理历史：") + QString::fromStdString(Say(status.message())));
    } else if (m_controller.stopped()) {
      SetStatus(tr("已停止：没有删除任何文件"));
    } else {
      AskEmptyTrash();
    }
    return;
  }
  const EmptyStats& stats = m_controller.emptyStats();
  // What went is said even when the history could not record it all.
  QString summary = FromU16(FormatEmptySummary(stats));
  if (!status.ok()) summary += QStringLiteral(" ") + QString::fromStdString(Say(status.message()));
  std::vector<LogEntry> rows;
  rows.push_back({});
  rows.push_back({summary.toStdU16String()});
  m_listLog->AppendRows(std::move(rows));
  SetStatus(stats.stopped ? tr("已停止：") + summary : summary);
  // What was emptied can no longer be put back.
  m_btnUndo->setVisible(UndoAvailable());
}

void TamsorDlg::reject() {
  CloseRoutine();
}

void TamsorDlg::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  if (event->type() != QEvent::WindowStateChange || !isMinimized() || m_inTray) return;
  // Where the desktop has no tray the window minimises as usual instead of vanishing.
  if (ReadDword(kMiniTray) == 1 && trayAvailable()) {
    m_inTray = true;
    // After the minimise has finished: it would show the window again.
    QTimer::singleShot(0, this, [this] {
      if (m_inTray) ShowTrayIcon(true);
    });
  }
}

bool TamsorDlg::ShowTrayIcon(bool add) {
  if (!m_tray) {
    m_tray = new QSystemTrayIcon(AppIcon(), this);
    m_tray->setObjectName(QStringLiteral("trayIcon"));
    m_tray->setToolTip(QStringLiteral("Tamsor v1.0"));
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("menu137"));
    menu->addAction(tr("显示窗口"), this, &TamsorDlg::OnTrayShow);
    menu->addAction(tr("退出程序"), this, &TamsorDlg::OnTrayQuit);
    m_tray->setContextMenu(menu);
    connect(m_tray, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
              // A single click restores too, as on desktops where a double one never comes.
              if (reason == QSystemTrayIcon::DoubleClick || reason == QSystemTrayIcon::Trigger) {
                OnTrayShow();
              }
            });
  }
  if (add) {
    hide();
    m_tray->show();
  } else {
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
    m_tray->hide();
  }
  return true;
}

void TamsorDlg::OnTrayShow() {
  ShowTrayIcon(false);
  m_inTray = false;
}

void TamsorDlg::OnTrayQuit() {
  ShowTrayIcon(false);
  m_inTray = false;
  CloseRoutine();
}

void TamsorDlg::CloseRoutine() {
  if (m_closing) return;
  m_closing = true;
  if (m_controller.Busy()) {
    // The run ends after the entry at hand; nothing of it outlives the window.
    m_controller.StopAndWait();
    m_timer->stop();
    m_busy = false;
  }
  if (m_listDirs->Folders().size() > 0) WriteList(kLastPathList, m_listDirs->Folders().paths());
  WriteDword(kLogShown, m_logShown ? 1 : 0);
  if (!m_inTray) {
    WriteNumberPair(kWindowPos, pos().x(), pos().y());
    if (!isMaximized()) {
      WriteNumberPair(kWindowSize, width(), m_shownHeight);
      WriteDword(kHiddenLogHeight, m_hiddenHeight);
    }
  }
  if (m_inTray && m_tray) m_tray->hide();
  m_inTray = false;
  QDialog::reject();
}

}  // namespace tamsor

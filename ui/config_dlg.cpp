// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#include "ui/config_dlg.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>

#include "report/messages.h"
#include "scheme/builtin_schemes.h"
#include "scheme/default_scheme.h"
#include "settings/settings.h"
#include "ui/artwork.h"
#include "ui/dialog_units.h"
#include "ui/live_preview.h"
#include "ui/prompts.h"
#include "ui/scheme_chooser.h"
#include "ui/scheme_tree_view.h"
#include "ui/text_viewer_dlg.h"

namespace tamsor {

namespace {

const QString kXmlFilter = QCoreApplication::translate("Tamsor", "XML 文件 (*.xml);;所有文件 (*)");

QString FromU16(const std::u16string& s) {
  return QString::fromUtf16(s.data(), static_cast<qsizetype>(s.size()));
}

std::u16string ToU16(const QString& s) {
  return s.toStdU16String();
}

std::string BuiltinName(const QString& entry) {
  return BuiltinChoiceName(entry.toStdU16String());
}

}  // namespace

ConfigDlg::ConfigDlg(Prompts& prompts, FileSystem& fs, QWidget* parent)
    : QDialog(parent), m_prompts(prompts), m_fs(fs) {
  setObjectName(QStringLiteral("CConfigDlg"));
  setWindowTitle(tr("清理设置选项"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  BuildControls();
  InitDialog();
}

ConfigDlg::~ConfigDlg() = default;

void ConfigDlg::BuildControls() {
  const DialogUnits du(font());
  auto button = [this](const char* name, const QString& text, const QRect& r) {
    return MakeButton(this, name, text, r);
  };
  auto check = [this](const char* name, const QString& text, const QRect& r) {
    return MakeCheckBox(this, name, text, r);
  };
  auto* group = new QGroupBox(tr("其他选项"), this);
  group->setGeometry(du.Rect(201, 143, 145, 33));

  m_view = new SchemeTreeView(m_tree, m_prompts, this);
  m_view->setGeometry(du.Rect(7, 21, 177, 188));
  m_view->SetImages({FolderIcon(false), FolderIcon(true), FileTypeIcon()});
  QPushButton* restore = button("btnRestoreDefault", tr("恢复默认"), du.Rect(201, 74, 61, 14));
  QPushButton* deleteAll = button("btnDeleteAll", tr("删除全部"), du.Rect(271, 74, 61, 14));
  m_chooser = new SchemeChooser(m_prompts, this);
  m_chooser->setGeometry(du.Rect(7, 7, 300, 12).adjusted(0, 0, 0, du.Y(2)));
  QPushButton* save = button("btnSaveList", tr("保存列表"), du.Rect(201, 34, 61, 14));
  QPushButton* load = button("btnLoadList", tr("加载列表"), du.Rect(271, 34, 61, 14));
  QPushButton* ok = button("btnOK", tr("应用设置"), du.Rect(245, 193, 57, 16));
  ok->setDefault(true);  // Enter means OK unless the focused control takes the key itself
  QPushButton* cancel = button("btnCancel", tr("取消"), du.Rect(309, 193, 53, 16));
  QPushButton* start =
      button("btnStartScheme", tr("启动时默认加载当前方案"), du.Rect(201, 54, 130, 14));
  m_checkRecycle = check("checkRecycle", tr("删除文件到回收站"), du.Rect(203, 96, 77, 8));
  m_checkEndClose = check("checkEndClose", tr("清理完成自动关闭程序"), du.Rect(203, 109, 98, 8));
  m_checkPreview = check("checkPreview", tr("删除前先预览"), du.Rect(283, 96, 70, 8));
  m_checkScoped = check("checkScoped", tr("规则只在所属文件夹内生效"), du.Rect(203, 133, 140, 8));
  m_btnApply = button("btnApply", tr("应用"), du.Rect(310, 6, 52, 14));
  m_checkMiniTray = check("checkMiniTray", tr("最小化任务栏托盘"), du.Rect(203, 122, 79, 8));
  QPushButton* about = button("btnDescription", tr("程序说明"), du.Rect(213, 155, 59, 15));
  QPushButton* duty = button("btnDisclaimer", tr("免责声明"), du.Rect(277, 155, 59, 15));
  QPushButton* live = button("btnLivePreview", tr("实时预览"), du.Rect(201, 193, 40, 16));
  live->setCheckable(true);
  // Beside the tree, what the scheme being edited would delete in the listed directories.
  m_live = new LivePreviewPanel(m_fs, this);
  m_live->setGeometry(du.Rect(372, 7, 190, 202));
  m_live->hide();
  m_liveFeed = new QTimer(this);
  m_liveFeed->setInterval(250);
  connect(m_liveFeed, &QTimer::timeout, this, &ConfigDlg::FeedLivePreview);
  connect(live, &QPushButton::clicked, this, &ConfigDlg::ToggleLivePreview);

  // What unticking the trash or the preview means, said beside them.
  m_deleteNote = new QLabel(this);
  m_deleteNote->setObjectName(QStringLiteral("labelDeleteNote"));
  m_deleteNote->setGeometry(du.Rect(201, 179, 161, 11));
  m_deleteNote->setStyleSheet(QStringLiteral("color: #c00000"));
  connect(m_checkRecycle, &QCheckBox::toggled, this, &ConfigDlg::UpdateDeleteNote);
  connect(m_checkPreview, &QCheckBox::toggled, this, &ConfigDlg::UpdateDeleteNote);
  connect(restore, &QPushButton::clicked, this, &ConfigDlg::OnRestoreDefault);
  connect(deleteAll, &QPushButton::clicked, this, &ConfigDlg::OnDeleteAll);
  connect(save, &QPushButton::clicked, this, &ConfigDlg::OnSaveList);
  connect(load, &QPushButton::clicked, this, &ConfigDlg::OnLoadList);
  connect(ok, &QPushButton::clicked, this, &ConfigDlg::OnOK);
  connect(cancel, &QPushButton::clicked, this, &ConfigDlg::reject);
  connect(start, &QPushButton::clicked, this, &ConfigDlg::OnSetStartScheme);
  connect(m_btnApply, &QPushButton::clicked, this, &ConfigDlg::OnApply);
  // A switch of the shown scheme, saved with it.
  connect(m_checkScoped, &QCheckBox::toggled, this, [this](bool on) {
    const NodeId root = m_tree.GetRootItem();
    const NodeRecord* d = root == kNoNode ? nullptr : m_tree.GetNodeData(root);
    m_scopeChosen = true;
    if (!d || d->extras.scoped == on) return;
    RuleExtras extras = d->extras;
    extras.scoped = on;
    m_tree.SetNodeExtras(root, extras);
  });
  auto viewText = [this](bool disclaimer) {
    if (showText) {
      showText(this, disclaimer);
      return;
    }
    TextViewerDlg viewer(this);
    viewer.SetTexts(disclaimer ? DisclaimerText() : DescriptionText(),
                    disclaimer ? tr("免责声明") : tr("使用说明"));
    viewer.exec();
  };
  connect(about, &QPushButton::clicked, this, [viewText] { viewText(false); });
  connect(duty, &QPushButton::clicked, this, [viewText] { viewText(true); });
  m_baseSize = QSize(du.X(369), du.Y(216));
  setFixedSize(m_baseSize);
}

void ConfigDlg::FeedLivePreview() {
  const NodeId root = m_tree.GetRootItem();
  m_live->SchemeChanged(root == kNoNode ? std::string() : m_tree.FormatSchemeFile(root),
                        m_checkScoped->isChecked());
}

void ConfigDlg::SetPreviewDirectories(std::vector<std::string> dirs) {
  m_live->SetDirectories(std::move(dirs));
}

void ConfigDlg::ToggleLivePreview() {
  const bool show = m_live->isHidden();
  const DialogUnits du(font());
  setFixedSize(show ? QSize(m_baseSize.width() + du.X(197), m_baseSize.height()) : m_baseSize);
  m_live->setVisible(show);
  if (auto* button = findChild<QPushButton*>(QStringLiteral("btnLivePreview"))) {
    button->setChecked(show);
  }
  if (show) {
    m_liveFeed->start();
    FeedLivePreview();
  } else {
    m_liveFeed->stop();
  }
}

void ConfigDlg::InitDialog() {
  const FormOptions options = ReadFormOptions();
  m_checkRecycle->setChecked(options.recycle);
  m_checkEndClose->setChecked(options.endClose);
  m_checkMiniTray->setChecked(options.miniTray);
  m_checkPreview->setChecked(options.previewFirst);
  UpdateDeleteNote();

  // The tree is prepared before anything is loaded: smart check keeps the counts as it loads.
  PrepareSchemeEditor(m_tree);
  CleanOptions stored;
  ReadCleanOptions(stored);
  const QString current = FromU16(stored.currentTreeFile);
  setWindowTitle(
      tr("清理设置选项 — 运行使用的方案：") +
      (current.isEmpty() || current == kStoredDefaultScheme ? tr("内置的默认方案") : current));
  const QString start = FromU16(SchemeShownFirst(
      stored, [](const std::u16string& path) { return QFileInfo::exists(FromU16(path)); }));
  ShowScheme(start);

  for (const std::u16string& path : ReadList(kTreesList).value_or(std::vector<std::u16string>())) {
    m_chooser->InsertPath(FromU16(path));
  }
  if (start.isEmpty()) {
    m_chooser->setCurrentIndex(0);
  } else {
    m_chooser->ChooseEntry(start);
  }
  m_chooser->SetOwnerDialog([this] {
    m_btnApply->setEnabled(true);
    m_chosen = true;
  });
  // A dropped scheme file gets an entry of its own, even when it is listed already.
  m_view->beforeSchemeDrop = [this] { return KeepOrDropEdits(); };
  m_view->onSchemeDropped = [this](const QString& path) {
    MarkSaved(path);
    m_chooser->setCurrentIndex(m_chooser->InsertPath(path));
    m_chosen = true;
  };
  m_btnApply->setEnabled(false);
}

FormOptions ConfigDlg::Options() const {
  FormOptions o;
  o.recycle = m_checkRecycle->isChecked();
  o.endClose = m_checkEndClose->isChecked();
  o.miniTray = m_checkMiniTray->isChecked();
  o.previewFirst = m_checkPreview->isChecked();
  o.scopeRules = m_checkScoped->isChecked();
  return o;
}

void ConfigDlg::UpdateDeleteNote() {
  const DeleteNote note = NoteFor(Options());
  QStringList notes;
  if (note.permanent) notes << tr("删除后无法恢复");
  if (note.noPreview) notes << tr("不预览，点击即删除");
  m_deleteNote->setText(notes.join(tr("；")));
  m_deleteNote->setToolTip(m_deleteNote->text());
}

void ConfigDlg::ShowScheme(const QString& path) {
  SchemeTreeModel* model = m_view->Model();
  model->BeginBulk();
  m_tree.DeleteAllNodes();
  if (path.isEmpty()) {
    m_tree.LoadDefaultScheme();
  } else if (IsBuiltinEntry(path)) {
    if (std::optional<Scheme> builtin = BuiltinSchemeByName(BuiltinName(path))) {
      m_tree.LoadScheme(*builtin);
    }
  } else {
    m_tree.LoadSchemeFile(ToU16(path));
  }
  model->EndBulk();
  m_tree.ExpandNode(m_tree.GetRootItem(), ExpandAction::kExpand);
  const NodeRecord* root =
      m_tree.GetRootItem() == kNoNode ? nullptr : m_tree.GetNodeData(m_tree.GetRootItem());
  const QSignalBlocker quiet(m_checkScoped);
  // Runs scope the rules of any scheme while the setting says so (on where none is stored).
  m_checkScoped->setChecked((root && root->extras.scoped) ||
                            (!m_scopeChosen && ReadDword(kScopeRules).value_or(1) != 0) ||
                            (m_scopeChosen && m_checkScoped->isChecked()));
  MarkSaved(path);
}

void ConfigDlg::MarkSaved(const QString& path) {
  m_shownPath = path;
  const NodeId root = m_tree.GetRootItem();
  m_savedText = root == kNoNode ? std::string() : m_tree.FormatSchemeFile(root);
}

bool ConfigDlg::HasUnsavedEdits() const {
  const NodeId root = m_tree.GetRootItem();
  return (root == kNoNode ? std::string() : m_tree.FormatSchemeFile(root)) != m_savedText;
}

bool ConfigDlg::KeepOrDropEdits() {
  if (!HasUnsavedEdits()) return true;
  const int answer = m_prompts.Choose(this, tr("方案树已修改，尚未保存。是否保存修改？"),
                                      {tr("保存"), tr("不保存"), tr("返回")});
  if (answer == 1) return true;
  if (answer != 0) return false;
  if (m_tree.GetRootItem() == kNoNode) return true;  // nothing to write
  QString path = m_shownPath;
  const bool newFile = path.isEmpty() || !QFileInfo::exists(path);
  if (newFile) path = m_prompts.ChooseSaveFile(this, kXmlFilter, QStringLiteral("xml"));
  if (path.isEmpty()) return false;
  if (!m_tree.SaveSchemeFile(m_tree.GetRootItem(), ToU16(path)).ok()) {
    m_prompts.Message(this, tr("保存方案文件失败！"), Prompts::kError, false);
    return false;
  }
  MarkSaved(path);
  if (newFile) {
    // A scheme saved under a new name is the one the user means to use.
    m_chooser->ChooseEntry(path);
    m_chosen = true;
  }
  return true;
}

void ConfigDlg::OnOK() {
  if (!KeepOrDropEdits()) return;
  // Runs change scheme only when one was chosen here, never by merely opening the dialog.
  const Status written =
      WriteFormOptions(Options(), m_scopeChosen,
                       m_chosen ? std::optional(ChosenScheme().toStdU16String()) : std::nullopt);
  if (!written.ok()) {
    // The dialog stays open with the choices on screen, to be tried again or cancelled.
    m_prompts.Message(this,
                      tr("无法保存设置：%1").arg(QString::fromStdString(Say(written.message()))),
                      Prompts::kError, false);
    return;
  }
  accept();
}

void ConfigDlg::reject() {
  if (!KeepOrDropEdits()) return;
  WriteList(kTreesList, m_chooser->Choices().PathsToStore());
  QDialog::reject();
}

QString ConfigDlg::ChosenScheme() const {
  return FromU16(
      m_chooser->Choices().StoredValue(static_cast<std::size_t>(m_chooser->currentIndex())));
}

void ConfigDlg::OnApply() {
  const QString text = m_chooser->currentText();
  const bool builtin = m_chooser->currentIndex() == 0;
  const bool shown = builtin || IsBuiltinEntry(text) || QFileInfo::exists(text);
  if (shown && !KeepOrDropEdits()) return;
  if (builtin) {
    ShowScheme(QString());
  } else if (IsBuiltinEntry(text) || QFileInfo::exists(text)) {
    ShowScheme(text);
  }
  m_btnApply->setEnabled(false);
}

void ConfigDlg::OnLoadList() {
  const QString path = m_prompts.ChooseOpenFile(this, kXmlFilter, QStringLiteral("xml"));
  if (path.isEmpty() || !KeepOrDropEdits()) return;
  ShowScheme(path);
  m_chosen = true;
  m_chooser->ChooseEntry(path);
}

void ConfigDlg::OnSaveList() {
  if (m_tree.GetRootItem() == kNoNode) return;
  const QString path = m_prompts.ChooseSaveFile(this, kXmlFilter, QStringLiteral("xml"));
  if (path.isEmpty()) return;
  if (!m_tree.SaveSchemeFile(m_tree.GetRootItem(), ToU16(path)).ok()) {
    m_prompts.Message(this, tr("保存方案文件失败！"), Prompts::kError, false);
    return;
  }
  MarkSaved(path);
}

void ConfigDlg::OnRestoreDefault() {
  if (!KeepOrDropEdits()) return;
  ShowScheme(QString());
}

void ConfigDlg::OnDeleteAll() {
  if (m_tree.GetCount() > 0 &&
      !m_prompts.Message(this, tr("确定要删除方案树中的全部项目吗？"), Prompts::kQuestion, true)) {
    return;
  }
  m_view->Model()->BeginBulk();
  m_tree.DeleteAllNodes();
  m_view->Model()->EndBulk();
}

void ConfigDlg::OnSetStartScheme() {
  if (WriteString(kInitStartTree, ToU16(ChosenScheme())).ok()) {
    m_prompts.Message(this, tr("设定成功！"), Prompts::kInformation, false);
  } else {
    m_prompts.Message(this, tr("设定失败！"), Prompts::kError, false);
  }
}

}  // namespace tamsor

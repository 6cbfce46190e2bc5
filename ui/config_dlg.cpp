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

// Builds the settings dialog in code and hands its commands to a scheme session, which works on
// the tree and asks its questions through an adapter over the dialog's prompts. Controls are made
// first and the session is opened after them, because its callbacks set the scope box and the
// chooser. Button clicks then go to the session, whose answer decides whether the dialog may
// close. The live preview is fed by a timer from the tree as it stands, and resizing works from
// the places recorded when the controls were made.
const QString kXmlFilter = QCoreApplication::translate("Tamsor", "XML 文件 (*.xml);;所有文件 (*)");

QString FromU16(const std::u16string& s) {
  return QString::fromUtf16(s.data(), static_cast<qsizetype>(s.size()));
}

std::u16string ToU16(const QString& s) {
  return s.toStdU16String();
}

// The session's questions, asked with the dialog's prompts.
class DialogQuestions : public SchemeQuestions {
 public:
  DialogQuestions(Prompts& prompts, QWidget* parent) : m_prompts(prompts), m_parent(parent) {}
  // Comes after construction because the questions exist before the view that makes the model;
  // until then BeginBulk and EndBulk do nothing.
  void SetModel(SchemeTreeModel* model) { m_model = model; }

  std::u16string Words(const char* phrase) override {
    return ToU16(QCoreApplication::translate("Tamsor", phrase));
  }
  bool Message(const std::u16string& text, Icon icon, bool okCancel) override {
    // Indexed by the numeric value of the session's Icon, so the entries must follow the order of
    // that enum, and a new value there needs an entry here.
    static constexpr Prompts::Icon kIcons[] = {Prompts::kNoIcon, Prompts::kInformation,
                                               Prompts::kWarning, Prompts::kError,
                                               Prompts::kQuestion};
    return m_prompts.Message(m_parent, FromU16(text), kIcons[static_cast<int>(icon)], okCancel);
  }
  int Choose(const std::u16string& text, const std::vector<std::u16string>& buttons) override {
    QStringList words;
    for (const std::u16string& b : buttons) words << FromU16(b);
    return m_prompts.Choose(m_parent, FromU16(text), words);
  }
  std::u16string ChooseOpenFile() override {
    return ToU16(m_prompts.ChooseOpenFile(m_parent, kXmlFilter, QStringLiteral("xml")));
  }
  std::u16string ChooseSaveFile() override {
    return ToU16(m_prompts.ChooseSaveFile(m_parent, kXmlFilter, QStringLiteral("xml")));
  }
  std::optional<std::u16string> AskText(const std::u16string& label,
                                        const std::u16string& initial) override {
    const std::optional<QString> answer =
        m_prompts.AskText(m_parent, FromU16(label), FromU16(initial));
    // A dismissed prompt stays nullopt, distinct from an answer that is an empty text.
    if (!answer) return std::nullopt;
    return ToU16(*answer);
  }
  void BeginBulk() override {
    if (m_model) m_model->BeginBulk();
  }
  void EndBulk() override {
    if (m_model) m_model->EndBulk();
  }

 private:
  Prompts& m_prompts;
  QWidget* m_parent;
  SchemeTreeModel* m_model = nullptr;
};

// False for a directory as well as for a path that does not exist. The session is given this
// function, which keeps the Qt file check on this side.
bool IsFile(const std::u16string& path) {
  return QFileInfo(FromU16(path)).isFile();
}

}  // namespace

// The session is built from m_tree and *m_questions, so both must be declared before m_session in
// the class: members are made in declaration order, whatever the order of this list.
ConfigDlg::ConfigDlg(Prompts& prompts, FileSystem& fs, QWidget* parent)
    : QDialog(parent),
      m_prompts(prompts),
      m_fs(fs),
      m_questions(std::make_unique<DialogQuestions>(prompts, this)),
      m_session(m_tree, *m_questions, IsFile) {
  setObjectName(QStringLiteral("CConfigDlg"));
  setWindowTitle(tr("清理设置选项"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
  BuildControls();
  InitDialog();
}

ConfigDlg::~ConfigDlg() = default;

// Every control gets its place for the base size here, and the loop near the end records those
// places for resizeEvent. A control added after that loop would stay put when the dialog grows.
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
  m_view->SetSession(&m_session);
  // The cast holds because the constructor makes m_questions as a DialogQuestions; another kind of
  // questions there would break it.
  static_cast<DialogQuestions*>(m_questions.get())->SetModel(m_view->Model());
  m_view->setGeometry(du.Rect(7, 21, 177, 188));
  m_view->SetImages({FolderIcon(false), FolderIcon(true), FileTypeIcon()});
  QPushButton* restore = button("btnRestoreDefault", tr("恢复默认"), du.Rect(201, 74, 61, 14));
  QPushButton* deleteAll = button("btnDeleteAll", tr("删除全部"), du.Rect(271, 74, 61, 14));
  m_chooser = new SchemeChooser(m_prompts, m_session.Choices(), this);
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
  // Starts at 372 units, just past the base width of 369, so the dialog has to widen before the
  // pane can be seen.
  m_live->setGeometry(du.Rect(372, 7, 190, 202));
  m_live->hide();
  // Polling four times a second means no edit of the tree has to report itself to the preview. The
  // timer is started and stopped by ToggleLivePreview.
  m_liveFeed = new QTimer(this);
  m_liveFeed->setInterval(250);
  connect(m_liveFeed, &QTimer::timeout, this, &ConfigDlg::FeedLivePreview);
  connect(live, &QPushButton::clicked, this, &ConfigDlg::ToggleLivePreview);

  // What unticking the trash or the preview means, said beside them.
  m_deleteNote = new QLabel(this);
  m_deleteNote->setObjectName(QStringLiteral("labelDeleteNote"));
  // Two lines when both notes are said in a longer language.
  m_deleteNote->setGeometry(du.Rect(201, 177, 161, 16));
  m_deleteNote->setWordWrap(true);
  m_deleteNote->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  m_deleteNote->setStyleSheet(QStringLiteral("color: #c00000"));
  // Uses toggled and not clicked, so the note also follows boxes that are set from code.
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
  connect(m_checkScoped, &QCheckBox::toggled, this, [this](bool on) { m_session.SetScoped(on); });
  // When showText is set it takes the place of the viewer, whose exec would block until the user
  // closes it.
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
  // Tab goes as the dialog reads: the chooser row, the tree, the column beside it top down,
  // the buttons along the bottom, the live preview.
  const QList<QWidget*> order = {m_chooser,
                                 m_btnApply,
                                 m_view,
                                 save,
                                 load,
                                 start,
                                 restore,
                                 deleteAll,
                                 m_checkRecycle,
                                 m_checkPreview,
                                 m_checkEndClose,
                                 m_checkMiniTray,
                                 m_checkScoped,
                                 about,
                                 duty,
                                 live,
                                 ok,
                                 cancel,
                                 m_live};
  // Each call links one neighbouring pair, so the whole chain follows the list; a control left out
  // of the list has no set place in it.
  for (qsizetype i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
  connect(about, &QPushButton::clicked, this, [viewText] { viewText(false); });
  connect(duty, &QPushButton::clicked, this, [viewText] { viewText(true); });
  m_baseSize = QSize(du.X(369), du.Y(216));
  // Has to run before the resize calls below, since resizeEvent derives every position from these
  // records. Direct children only: what sits inside a panel is laid out by that panel. The hidden
  // live preview is recorded too.
  for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    if (!child->isWindow()) m_placed.emplace_back(child, child->geometry());
  }
  setMinimumSize(m_baseSize);
  resize(m_baseSize);
  // The remembered width leaves out the live preview, which is still hidden here, so it can be
  // used as it is.
  if (const auto size = RememberedSize(kSettingsSize, m_baseSize.width(), m_baseSize.height())) {
    resize(size->first, size->second);
  }
}

// Asks isHidden and not isVisible, because isVisible is also false for a shown pane while the
// dialog itself is not on screen. 197 units widen the base from 369 to 566, 4 past the pane's
// right edge at 372 + 190 = 562.
int ConfigDlg::LiveWidth() const {
  return m_live->isHidden() ? 0 : DialogUnits(font()).X(197);
}

// Positions come from the recorded base places and never from the current ones, so repeated
// resizing adds up no rounding errors.
void ConfigDlg::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  // More width goes to the tree (half of it to the live preview when it shows), more height to
  // both; the options stay beside the tree, the buttons along the bottom.
  const int wider = std::max(0, width() - m_baseSize.width() - LiveWidth());
  const int taller = std::max(0, height() - m_baseSize.height());
  // With 300 pixels to spare and the preview shown, the tree grows by 150, the controls beside it
  // move right by 150, and the pane moves by 150 and grows by the other 150. With it hidden the
  // tree gets all 300.
  const int treeWider = m_live->isHidden() ? wider : wider / 2;
  // Controls whose top is at 177 units or lower move down with the bottom edge: the delete note at
  // 177 itself, hence the >= below, and the button row at 193. Those above keep their height.
  const int bottom = DialogUnits(font()).Y(177);
  for (const auto& [child, r] : m_placed) {
    if (child == m_view) {
      child->setGeometry(r.adjusted(0, 0, treeWider, taller));
    } else if (child == m_chooser) {
      child->setGeometry(r.adjusted(0, 0, treeWider, 0));
    } else if (child == m_live) {
      child->setGeometry(r.translated(treeWider, 0).adjusted(0, 0, wider - treeWider, taller));
    } else {
      child->setGeometry(r.translated(treeWider, r.top() >= bottom ? taller : 0));
    }
  }
}

// Accepting and rejecting both end here, so the size is stored either way. The preview's width is
// taken off to match the base size, and a maximized dialog leaves the last normal size in place.
void ConfigDlg::done(int result) {
  if (!isMaximized()) WriteNumberPair(kSettingsSize, width() - LiveWidth(), height());
  QDialog::done(result);
}

void ConfigDlg::FeedLivePreview() {
  const NodeId root = m_tree.GetRootItem();
  // A tree with no root has nothing to format and is sent as an empty text. The scope box travels
  // separately from the scheme.
  m_live->SchemeChanged(root == kNoNode ? std::string() : m_tree.FormatSchemeFile(root),
                        m_checkScoped->isChecked());
}

void ConfigDlg::SetPreviewDirectories(std::vector<std::string> dirs) {
  m_live->SetDirectories(std::move(dirs));
}

void ConfigDlg::ToggleLivePreview() {
  const bool show = m_live->isHidden();
  const int pane = DialogUnits(font()).X(197);
  // Taken before anything changes, because raising the minimum size below can already widen the
  // window.
  const int wanted = width() + (show ? pane : -pane);
  // The order matters: resizeEvent looks at whether the pane is hidden, so that is settled before
  // the resize. The minimum is lowered before shrinking, or the old one would hold the window at
  // its wider size.
  m_live->setVisible(show);
  setMinimumSize(m_baseSize + QSize(show ? pane : 0, 0));
  resize(wanted, height());
  if (auto* button = findChild<QPushButton*>(QStringLiteral("btnLivePreview"))) {
    button->setChecked(show);
  }
  if (show) {
    m_liveFeed->start();
    // The timer first fires after a full interval, so the pane is fed once right away.
    FeedLivePreview();
  } else {
    m_liveFeed->stop();
  }
}

void ConfigDlg::InitDialog() {
  // Both callbacks are set before Open, so that anything it shows or chooses can already reach the
  // controls.
  m_session.onShown = [this] {
    // Without the blocker, setChecked would emit toggled and call SetScoped, sending the session's
    // own state back to it as if the user had switched it.
    const QSignalBlocker quiet(m_checkScoped);
    m_checkScoped->setChecked(m_session.Scoped());
  };
  m_session.onChoose = [this](int index) {
    // The list is refilled first, since the index may point at an entry the chooser does not have
    // yet.
    m_chooser->Reload();
    m_chooser->setCurrentIndex(index);
  };
  m_session.Open();
  const FormOptions& options = m_session.StoredOptions();
  m_checkRecycle->setChecked(options.recycle);
  m_checkEndClose->setChecked(options.endClose);
  m_checkMiniTray->setChecked(options.miniTray);
  m_checkPreview->setChecked(options.previewFirst);
  // Called directly because a box set to the state it already had emits no toggled: with both
  // options stored as off, nothing else would fill the note.
  UpdateDeleteNote();
  const QString current = FromU16(SchemeTitle(m_session.RunScheme()));
  setWindowTitle(tr("清理设置选项 — 运行使用的方案：") +
                 (current.isEmpty() ? tr("内置的默认方案") : current));
  m_chooser->Reload();
  m_chooser->setCurrentIndex(m_session.FirstChoice());
  // Connected after the first entry is selected, so filling the chooser cannot pass for a choice
  // by the user.
  m_chooser->SetOwnerDialog([this] {
    m_btnApply->setEnabled(true);
    m_session.MarkChosen();
  });
  // Off until the callback above reports a choice; OnApply switches it off again.
  m_btnApply->setEnabled(false);
}

// Reads the boxes as they are now, stored or not, so the delete note and OnOK work from the same
// values.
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
  // The separator appears only between two notes; with neither, the label and its tooltip are both
  // empty.
  m_deleteNote->setText(notes.join(tr("；")));
  m_deleteNote->setToolTip(m_deleteNote->text());
}

void ConfigDlg::OnOK() {
  // When Accept returns false the dialog stays open with everything as it was on screen.
  if (m_session.Accept(Options(), static_cast<std::size_t>(m_chooser->currentIndex()))) accept();
}

// Cancel, Esc and the window's close button all come through here, so each gives the session the
// chance to refuse. Once it agrees, QDialog::reject goes on to done, which stores the size.
void ConfigDlg::reject() {
  if (m_session.Reject()) QDialog::reject();
}

// Gives the stored value of the selected entry, which need not be the text the chooser displays.
QString ConfigDlg::ChosenScheme() const {
  return FromU16(
      m_chooser->Choices().StoredValue(static_cast<std::size_t>(m_chooser->currentIndex())));
}

void ConfigDlg::OnApply() {
  // The index counts in the list the chooser was built over, the session's Choices(), so the two
  // must stay in step.
  m_session.ApplyChoice(static_cast<std::size_t>(m_chooser->currentIndex()));
  m_btnApply->setEnabled(false);
}

void ConfigDlg::OnLoadList() {
  m_session.LoadList();
}

void ConfigDlg::OnSaveList() {
  m_session.SaveList();
}

void ConfigDlg::OnRestoreDefault() {
  m_session.RestoreDefault();
}

void ConfigDlg::OnDeleteAll() {
  m_session.DeleteAll();
}

void ConfigDlg::OnSetStartScheme() {
  // Passes the entry selected in the chooser, whether or not it has been applied to the tree.
  m_session.SetStartScheme(static_cast<std::size_t>(m_chooser->currentIndex()));
}

}  // namespace tamsor

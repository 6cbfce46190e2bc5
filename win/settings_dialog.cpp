// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
#include "win/settings_dialog.h"

#include <commctrl.h>

#include <algorithm>
#include <cwchar>
#include <vector>

#include "desktop/program_texts.h"
#include "platform/text.h"
#include "report/run_text.h"
#include "win/resource.h"
#include "win/texts.h"

namespace tamsor {

namespace {

// wchar_t and char16_t are both 16 bits wide on Windows, so a copy unit by unit keeps surrogate
// pairs whole and needs no conversion.
std::u16string U16Of(const std::wstring& s) {
  return std::u16string(s.begin(), s.end());
}

std::wstring Say(const char* phrase) {
  return T(Utf8ToUtf16(phrase));
}

// A path whose attributes cannot be read counts as no file, and so does a folder. The session gets
// this function as its file check.
bool IsFile(const std::u16string& path) {
  const DWORD attributes = GetFileAttributesW(Wide(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The live preview is handed the tree this often while it shows, and polled this often while it
// computes.
constexpr UINT_PTR kFeedTimer = 1;
constexpr UINT kFeedMs = 250;
constexpr UINT_PTR kPollTimer = 2;
constexpr UINT kPollMs = 50;
// The limit given to SampleByRule; the number shown beside a rule comes from the sample's own
// count, not from how many paths are listed under it.
constexpr std::size_t kPathsPerRule = 5;

// A box in the indeterminate state is not BST_CHECKED and so counts as not ticked.
bool Ticked(HWND dialog, int id) {
  return IsDlgButtonChecked(dialog, id) == BST_CHECKED;
}

// Reaches ViewerProc as the creation parameter and is then kept in DWLP_USER. For a modal viewer
// it lives on ShowTextViewer's stack; for a modeless one it is on the heap and is freed at
// WM_NCDESTROY.
struct ViewerText {
  std::wstring caption;
  std::wstring text;
  bool modeless = false;  // then the dialog owns this
  // The outer size the dialog template gives, in pixels; zero until WM_INITDIALOG has measured it,
  // and WM_GETMINMAXINFO sets no limit before that.
  SIZE smallest{};
};

// The text takes all the room but the button's row; the button keeps to its corner.
void LayOutViewer(HWND dlg) {
  RECT client{};
  GetClientRect(dlg, &client);
  RECT unit{7, 14, 56, 6};  // margin, button height and width, gap, in dialog units
  // The rectangle only carries four lengths: MapDialogRect scales left and right by the horizontal
  // dialog unit, top and bottom by the vertical one. Widths therefore have to sit in left or
  // right, heights in top or bottom.
  MapDialogRect(dlg, &unit);
  const int m = unit.left;
  // Worked from the bottom up. At 2 pixels a unit and a client height of 400, the margin is 14 and
  // the button 28 high, so it starts at 358; the text is 358 - 12 - 14 = 332 high and ends at 346,
  // leaving the gap of 12.
  const int buttonTop = client.bottom - m - unit.top;
  SetWindowPos(GetDlgItem(dlg, IDC_TEXT), nullptr, m, m, client.right - 2 * m,
               buttonTop - unit.bottom - m, SWP_NOZORDER | SWP_NOACTIVATE);
  SetWindowPos(GetDlgItem(dlg, IDOK), nullptr, client.right - m - unit.right, buttonTop, unit.right,
               unit.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

INT_PTR CALLBACK ViewerProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam) {
  // Null until WM_INITDIALOG stores it. Windows sends some messages, WM_GETMINMAXINFO among them,
  // before that, hence the null checks below.
  auto* shown = reinterpret_cast<ViewerText*>(GetWindowLongPtrW(dlg, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG: {
      shown = reinterpret_cast<ViewerText*>(lParam);
      SetWindowLongPtrW(dlg, DWLP_USER, lParam);
      SetWindowTextW(dlg, shown->caption.c_str());
      SetDlgItemTextW(dlg, IDC_TEXT, shown->text.c_str());
      SetDlgItemTextW(dlg, IDOK, T(u"知道了").c_str());
      RECT outer{};
      GetWindowRect(dlg, &outer);
      // Measured before a remembered size is applied; otherwise a viewer once enlarged could not
      // be made smaller again than its last size.
      shown->smallest = {outer.right - outer.left, outer.bottom - outer.top};
      if (const auto size = RememberedSize(kViewerSize, shown->smallest.cx, shown->smallest.cy)) {
        SetWindowPos(dlg, nullptr, 0, 0, size->first, size->second,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      }
      // Without a remembered size nothing above has resized the window, so the controls are placed
      // here directly.
      LayOutViewer(dlg);
      SetFocus(GetDlgItem(dlg, IDOK));
      return FALSE;  // the focus is set
    }
    case WM_SIZE:
      LayOutViewer(dlg);
      return FALSE;
    case WM_GETMINMAXINFO:
      if (shown && shown->smallest.cx > 0) {
        reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize = {shown->smallest.cx,
                                                                 shown->smallest.cy};
      }
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wParam) != IDOK && LOWORD(wParam) != IDCANCEL) return FALSE;
      // A maximized window's size is not stored, so the size remembered from an earlier normal
      // window stays in place.
      if (!IsZoomed(dlg)) {
        RECT outer{};
        GetWindowRect(dlg, &outer);
        WriteNumberPair(kViewerSize, outer.right - outer.left, outer.bottom - outer.top);
      }
      if (shown->modeless) {
        // EndDialog is only for dialogs run by DialogBoxParamW. DestroyWindow sends WM_NCDESTROY
        // before it returns, which deletes the text, so `shown` must not be used after this call.
        DestroyWindow(dlg);
      } else {
        EndDialog(dlg, LOWORD(wParam));
      }
      return TRUE;
    // The last message a window receives, so no later one can reach the freed text.
    case WM_NCDESTROY:
      if (shown && shown->modeless) delete shown;
      return FALSE;
    default:
      return FALSE;
  }
}

// Has to run before a viewer is created. The static loads the library on the first call only, and
// the handle is not released, so the class stays registered for later viewers.
void LoadRichEdit() {
  // The rich edit control's class comes with its library.
  static const HMODULE richEdit = LoadLibraryW(L"Msftedit.dll");
  (void)richEdit;
}

}  // namespace

// Returns after the viewer is closed, which is why the text can live on this stack frame. The
// result is IDOK or IDCANCEL as passed to EndDialog.
INT_PTR ShowTextViewer(HWND owner, const std::wstring& caption, const std::wstring& text) {
  LoadRichEdit();
  ViewerText shown{caption, text};
  return DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_TEXT_VIEWER), owner,
                         &ViewerProc, reinterpret_cast<LPARAM>(&shown));
}

HWND CreateTextViewer(HWND owner, const std::wstring& caption, const std::wstring& text) {
  LoadRichEdit();
  // From WM_INITDIALOG on, the window owns this and ViewerProc frees it. If a control in the
  // template cannot be created, that message is not sent and DWLP_USER stays empty, so the failure
  // branch below frees it instead.
  auto* shown = new ViewerText{caption, text, true};
  HWND dlg = CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_TEXT_VIEWER), owner,
                                &ViewerProc, reinterpret_cast<LPARAM>(shown));
  if (!dlg) delete shown;
  return dlg;
}

// The session's questions, asked with the program's prompts over the dialog.
class SettingsDialog::Questions : public SchemeQuestions {
 public:
  // Only the references are stored, because the dialog is still being constructed here; its window
  // handle is read anew at each question.
  Questions(WinPrompts& prompts, SettingsDialog& dialog) : m_prompts(prompts), m_dialog(dialog) {}

  std::u16string Words(const char* phrase) override { return U16Of(Say(phrase)); }
  bool Message(const std::u16string& text, Icon icon, bool okCancel) override {
    // Indexed by the numeric value of the session's Icon, so the entries must keep that
    // enumeration's order, and a new icon there needs an entry here. The first two values share
    // the information icon.
    static constexpr WinPrompts::Icon kIcons[] = {
        WinPrompts::Icon::kInformation, WinPrompts::Icon::kInformation, WinPrompts::Icon::kWarning,
        WinPrompts::Icon::kError, WinPrompts::Icon::kQuestion};
    return m_prompts.Message(m_dialog.m_hwnd, Wide(text), kIcons[static_cast<int>(icon)], okCancel);
  }
  int Choose(const std::u16string& text, const std::vector<std::u16string>& buttons) override {
    std::vector<std::wstring> words;
    for (const std::u16string& b : buttons) words.push_back(Wide(b));
    return m_prompts.Choose(m_dialog.m_hwnd, Wide(text), words);
  }
  std::u16string ChooseOpenFile() override {
    return U16Of(m_prompts.ChooseSchemeFile(m_dialog.m_hwnd, false));
  }
  std::u16string ChooseSaveFile() override {
    return U16Of(m_prompts.ChooseSchemeFile(m_dialog.m_hwnd, true));
  }
  std::optional<std::u16string> AskText(const std::u16string& label,
                                        const std::u16string& initial) override {
    const std::optional<std::wstring> answer =
        m_prompts.AskText(m_dialog.m_hwnd, Wide(label), Wide(initial));
    // No answer is passed on as no value, which keeps it apart from an answer that is an empty
    // text.
    if (!answer) return std::nullopt;
    return U16Of(*answer);
  }
  // These raise and lower the tree control's bulk count, so a load that replaces the whole tree
  // rebuilds the control once at the end instead of item by item.
  void BeginBulk() override { m_dialog.m_treeControl.BeginBulk(); }
  void EndBulk() override { m_dialog.m_treeControl.EndBulk(); }

 private:
  WinPrompts& m_prompts;
  SettingsDialog& m_dialog;
};

// The session is given *m_questions and the tree control is given the session, so the members must
// be declared in that order: members are constructed in order of declaration, not in the order of
// this list.
SettingsDialog::SettingsDialog(WinPrompts& prompts, FileSystem& fs)
    : DialogWindow(IDD_CONFIG),
      m_prompts(prompts),
      m_questions(std::make_unique<Questions>(prompts, *this)),
      m_session(m_tree, *m_questions, IsFile),
      m_treeControl(m_tree, m_session),
      m_live(fs) {}

// A modeless window still open would go on sending messages to a destroyed object, so it goes
// first. DestroyWindow must not be used on a modal dialog.
SettingsDialog::~SettingsDialog() {
  if (m_hwnd && !Modal()) DestroyWindow(m_hwnd);
}

// The texts are loaded before the window exists, because OnInit passes its captions through T.
// Clearing m_result keeps the result of an earlier showing from being read as this one's.
INT_PTR SettingsDialog::Run(HWND owner) {
  LoadTexts(GetModuleHandleW(nullptr));
  m_result = 0;
  return RunModal(owner);
}

HWND SettingsDialog::Create(HWND owner) {
  LoadTexts(GetModuleHandleW(nullptr));
  m_result = 0;
  return CreateModeless(owner);
}

INT_PTR SettingsDialog::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      OnCommand(LOWORD(wParam), HIWORD(wParam));
      return TRUE;
    case WM_NOTIFY: {
      auto* header = reinterpret_cast<NMHDR*>(lParam);
      if (header->idFrom == IDC_TREE) {
        if (const std::optional<LRESULT> result = m_treeControl.OnNotify(header)) {
          // A dialog procedure's return value only says that the message was handled; the answer
          // the tree view gets is the one stored in DWLP_MSGRESULT.
          SetWindowLongPtrW(m_hwnd, DWLP_MSGRESULT, *result);
          return TRUE;
        }
        return FALSE;
      }
      if (header->code == TTN_GETDISPINFOW && header->hwndFrom == m_tip) {
        // The chosen entry whole (a long path does not fit the box), and what a built-in
        // scheme is for.
        const int current = CurrentChoice();
        m_tipText.clear();
        // With no entry selected the index is -1 and the text stays empty.
        if (current >= 0 && static_cast<std::size_t>(current) < m_session.Choices().size()) {
          const SchemeChoices::Choice& choice =
              m_session.Choices().at(static_cast<std::size_t>(current));
          if (choice.kind == SchemeChoices::Kind::kPath ||
              choice.kind == SchemeChoices::Kind::kBuiltin) {
            m_tipText = Wide(m_session.Choices().Text(static_cast<std::size_t>(current)));
          }
          if (!choice.summary.empty()) m_tipText += L"\r\n" + Wide(choice.summary);
        }
        // The tooltip reads the text through this pointer after the handler has returned, so it
        // has to be a member and not a local string.
        reinterpret_cast<NMTTDISPINFOW*>(lParam)->lpszText = m_tipText.data();
        return TRUE;
      }
      return FALSE;
    }
    case WM_CONTEXTMENU:
      if (reinterpret_cast<HWND>(wParam) == m_treeControl.hwnd()) {
        // Screen coordinates are signed: they are negative on a monitor left of or above the
        // primary one, and -1,-1 stands for the keyboard. The cast turns the word 65535 back into
        // -1.
        m_treeControl.OnContextMenu(static_cast<short>(LOWORD(lParam)),
                                    static_cast<short>(HIWORD(lParam)));
        return TRUE;
      }
      return FALSE;
    case WM_CTLCOLORSTATIC:
      if (reinterpret_cast<HWND>(lParam) == GetDlgItem(m_hwnd, IDC_DELETE_NOTE)) {
        HDC dc = reinterpret_cast<HDC>(wParam);
        SetTextColor(dc, RGB(0xC0, 0, 0));
        SetBkMode(dc, TRANSPARENT);
        // For this message the return value is itself the background brush, not TRUE. A system
        // colour brush belongs to Windows and must not be deleted.
        return reinterpret_cast<INT_PTR>(GetSysColorBrush(COLOR_BTNFACE));
      }
      return FALSE;
    case WM_TIMER:
      if (wParam == kFeedTimer) FeedLivePreview();
      if (wParam == kPollTimer) PollLivePreview();
      return TRUE;
    case WM_CLOSE:
      // Closing from the title bar goes the way of the cancel button, so the session can refuse it
      // too.
      OnCommand(IDCANCEL, BN_CLICKED);
      return TRUE;
    case WM_GETMINMAXINFO: {
      // Zero until OnInit has measured the window, so messages sent while it is being created get
      // the default limits.
      if (m_baseWidth == 0) return FALSE;
      auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
      // While the preview shows, the smallest width includes its pane; once it is hidden the limit
      // drops, which lets the window shrink back.
      limits->ptMinTrackSize = {m_baseWidth + (m_liveShown ? LivePaneWidth() : 0), m_baseHeight};
      return TRUE;
    }
    case WM_SIZE:
      Layout();
      return TRUE;
    default:
      return FALSE;
  }
}

int SettingsDialog::LivePaneWidth() const {
  RECT pane{0, 0, 197, 0};
  MapDialogRect(m_hwnd, &pane);
  return pane.right;
}

// Each rectangle is computed from the child's original place in m_placed, not from where it is
// now, so repeated resizing cannot add up rounding errors. The list is empty until OnInit fills
// it, and earlier WM_SIZE messages do nothing.
void SettingsDialog::Layout() {
  if (m_placed.empty()) return;
  // More width goes to the tree (half of it to the live preview when it shows), more height to
  // both; the options stay beside the tree, the buttons along the bottom.
  RECT client{};
  GetClientRect(m_hwnd, &client);
  // The line, in dialog units, between the upper area and the bottom rows: a child whose original
  // top is at or below it moves down with added height.
  RECT bottom{0, 0, 0, 177};
  MapDialogRect(m_hwnd, &bottom);
  // With a base width of 600, a pane of 300 and a client width of 1000, 100 is left over: the tree
  // grows by 50, and the preview controls move right by 50 and widen by 50. A negative remainder
  // counts as zero, so no control becomes smaller than it was designed.
  const int wider =
      std::max(0L, client.right - m_baseClient.cx - (m_liveShown ? LivePaneWidth() : 0));
  const int taller = std::max(0L, client.bottom - m_baseClient.cy);
  const int treeWider = m_liveShown ? wider / 2 : wider;
  HDWP moves = BeginDeferWindowPos(static_cast<int>(m_placed.size()));
  for (const auto& [child, placed] : m_placed) {
    RECT r = placed;
    switch (GetDlgCtrlID(child)) {
      case IDC_TREE:
        r.right += treeWider;
        r.bottom += taller;
        break;
      case IDC_CHOOSER:
        r.right += treeWider;
        break;
      // The rule list grows downward and then also takes the sideways shift and widening of the
      // title and summary.
      case IDC_LIVE_RULES:
        r.bottom += taller;
        [[fallthrough]];
      case IDC_LIVE_TITLE:
      case IDC_LIVE_SUMMARY:
        OffsetRect(&r, treeWider, 0);
        r.right += wider - treeWider;
        break;
      default:
        OffsetRect(&r, treeWider, r.top >= bottom.bottom ? taller : 0);
    }
    if (moves) {
      // Each call may return a different handle, which the next call must use; null means the
      // batch was given up, and then neither DeferWindowPos nor EndDeferWindowPos may be called
      // with it.
      moves = DeferWindowPos(moves, child, nullptr, r.left, r.top, r.right - r.left,
                             r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
    }
  }
  if (moves) EndDeferWindowPos(moves);
  InvalidateRect(m_hwnd, nullptr, TRUE);
}

BOOL SettingsDialog::OnInit() {
  const std::pair<int, std::u16string_view> captions[] = {
      {IDC_APPLY, u"应用"},
      {IDC_SAVE_LIST, u"保存列表"},
      {IDC_LOAD_LIST, u"加载列表"},
      {IDC_START_SCHEME, u"启动时默认加载当前方案"},
      {IDC_RESTORE_DEFAULT, u"恢复默认"},
      {IDC_DELETE_ALL, u"删除全部"},
      {IDC_RECYCLE, u"删除文件到回收站"},
      {IDC_PREVIEW_FIRST, u"删除前先预览"},
      {IDC_END_CLOSE, u"清理完成自动关闭程序"},
      {IDC_MINI_TRAY, u"最小化任务栏托盘"},
      {IDC_SCOPED, u"规则只在所属文件夹内生效"},
      {IDC_GROUP_OTHER, u"其他选项"},
      {IDC_DESCRIPTION, u"程序说明"},
      {IDC_DISCLAIMER, u"免责声明"},
      {IDOK, u"应用设置"},
      {IDC_LIVE_PREVIEW, u"实时预览"},
      {IDC_LIVE_TITLE, u"实时预览：当前方案将删除"},
      {IDC_LIVE_SUMMARY, u"（没有要清理的目录）"},
      {IDCANCEL, u"取消"},
  };
  for (const auto& [id, text] : captions) SetDlgItemTextW(m_hwnd, id, T(text).c_str());
  m_treeControl.Attach(GetDlgItem(m_hwnd, IDC_TREE));

  // Both callbacks are set before Open, so a call made while it runs already reaches the dialog.
  m_session.onShown = [this] {
    CheckDlgButton(m_hwnd, IDC_SCOPED, m_session.Scoped() ? BST_CHECKED : BST_UNCHECKED);
  };
  m_session.onChoose = [this](int index) { ShowChoices(index); };
  m_session.Open();
  const FormOptions& options = m_session.StoredOptions();
  CheckDlgButton(m_hwnd, IDC_RECYCLE, options.recycle ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(m_hwnd, IDC_END_CLOSE, options.endClose ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(m_hwnd, IDC_MINI_TRAY, options.miniTray ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(m_hwnd, IDC_PREVIEW_FIRST, options.previewFirst ? BST_CHECKED : BST_UNCHECKED);
  // CheckDlgButton sends no BN_CLICKED, so the ticks set above do not refresh the note by
  // themselves; the note reads the boxes and has to come after them.
  UpdateDeleteNote();
  const std::u16string& runScheme = m_session.RunScheme();
  SetWindowTextW(m_hwnd, (T(u"清理设置选项 — 运行使用的方案：") +
                          (runScheme.empty() ? T(u"内置的默认方案") : Wide(SchemeTitle(runScheme))))
                             .c_str());
  ShowChoices(m_session.FirstChoice());
  // There is nothing to apply until the user picks an entry: setting the selection in code sends
  // no CBN_SELCHANGE, so OnChooserPicked has not run.
  EnableWindow(GetDlgItem(m_hwnd, IDC_APPLY), FALSE);
  RECT outer{};
  GetWindowRect(m_hwnd, &outer);
  // The base sizes and the children's places must be taken while the window still has its template
  // size; Layout measures all growth against them.
  m_baseWidth = outer.right - outer.left;
  m_baseHeight = outer.bottom - outer.top;
  RECT client{};
  GetClientRect(m_hwnd, &client);
  m_baseClient = {client.right, client.bottom};
  for (HWND child = GetWindow(m_hwnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    RECT r{};
    GetWindowRect(child, &r);
    if (GetDlgCtrlID(child) == IDC_CHOOSER) {
      // A drop-down list's height is its open list's.
      RECT open{};
      SendMessageW(child, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&open));
      r.bottom = std::max(r.bottom, open.bottom);
    }
    // Treats the rectangle as its two corner points and maps both from screen to client
    // coordinates, the ones DeferWindowPos expects for a child.
    MapWindowPoints(nullptr, m_hwnd, reinterpret_cast<POINT*>(&r), 2);
    m_placed.push_back({child, r});
  }
  // Comes after m_placed is filled, because the resulting WM_SIZE runs Layout, which would
  // otherwise return without moving anything.
  if (const auto size = RememberedSize(kSettingsSize, m_baseWidth, m_baseHeight)) {
    SetWindowPos(m_hwnd, nullptr, 0, 0, size->first, size->second,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }

  HWND chooser = GetDlgItem(m_hwnd, IDC_CHOOSER);
  m_tip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP,
                          CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, m_hwnd,
                          nullptr, nullptr, nullptr);
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  // TTF_IDISHWND says that uId is a window handle; TTF_SUBCLASS lets the tooltip watch the
  // chooser's mouse messages itself, so the dialog need not relay them.
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = m_hwnd;
  tool.uId = reinterpret_cast<UINT_PTR>(chooser);
  // Makes the tooltip ask for its text with TTN_GETDISPINFOW each time, so it follows the current
  // choice.
  tool.lpszText = LPSTR_TEXTCALLBACKW;
  SendMessageW(m_tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  // Setting a maximum width also turns on multi-line tips, which the line break before a scheme's
  // summary needs.
  SendMessageW(m_tip, TTM_SETMAXTIPWIDTH, 0, 600);
  return TRUE;
}

// Refills the box in the order of the session's choices, so that an entry's index is the same in
// both. CurrentChoice is used as an index into Choices() on that basis.
void SettingsDialog::ShowChoices(int current) {
  HWND chooser = GetDlgItem(m_hwnd, IDC_CHOOSER);
  SendMessageW(chooser, CB_RESETCONTENT, 0, 0);
  const SchemeChoices& choices = m_session.Choices();
  for (std::size_t i = 0; i < choices.size(); ++i) {
    const SchemeChoices::Choice& c = choices.at(i);
    const std::wstring text = c.kind == SchemeChoices::Kind::kDefault ? T(u"默认目录树结构 ...")
                              : c.kind == SchemeChoices::Kind::kLoadCommand
                                  ? T(u"加载自定义列表 ...")
                                  : Wide(choices.Text(i));
    SendMessageW(chooser, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
  }
  SendMessageW(chooser, CB_SETCURSEL, static_cast<WPARAM>(current), 0);
  // The open list is as wide as its widest entry, so a long path is read whole there.
  HDC dc = GetDC(chooser);
  // A fresh device context has the system font selected; measuring needs the chooser's own font.
  // The old font is put back before the context is released.
  HGDIOBJ old =
      SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(chooser, WM_GETFONT, 0, 0)));
  int widest = 0;
  for (int i = 0; i < static_cast<int>(SendMessageW(chooser, CB_GETCOUNT, 0, 0)); ++i) {
    // CB_GETLBTEXTLEN does not count the terminating null that CB_GETLBTEXT writes, hence the
    // extra character; wcslen then leaves it out of the measuring.
    std::wstring text(static_cast<std::size_t>(SendMessageW(chooser, CB_GETLBTEXTLEN, i, 0)) + 1,
                      L'\0');
    SendMessageW(chooser, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text.data()));
    SIZE extent{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(wcslen(text.c_str())), &extent);
    widest = std::max<int>(widest, extent.cx);
  }
  SelectObject(dc, old);
  ReleaseDC(chooser, dc);
  // A widest text of 900 with a scroll bar of 17 gives 929 pixels; a text wider than the screen is
  // cut to the screen's width.
  const int room =
      std::min<int>(widest + GetSystemMetrics(SM_CXVSCROLL) + 12, GetSystemMetrics(SM_CXSCREEN));
  SendMessageW(chooser, CB_SETDROPPEDWIDTH, static_cast<WPARAM>(room), 0);
}

int SettingsDialog::CurrentChoice() const {
  return static_cast<int>(SendDlgItemMessageW(m_hwnd, IDC_CHOOSER, CB_GETCURSEL, 0, 0));
}

void SettingsDialog::OnChooserPicked() {
  const int index = CurrentChoice();
  if (index < 0) return;
  // This entry is a command, not a scheme: it asks for a file and must not stay selected itself.
  if (m_session.Choices().at(static_cast<std::size_t>(index)).kind ==
      SchemeChoices::Kind::kLoadCommand) {
    const std::wstring path = m_prompts.ChooseSchemeFile(m_hwnd, false);
    if (path.empty()) {
      // No file was chosen, so the selection goes back to the entry noted when the list was opened
      // or at the last completed pick.
      SendDlgItemMessageW(m_hwnd, IDC_CHOOSER, CB_SETCURSEL, static_cast<WPARAM>(m_dropDownChoice),
                          0);
      return;
    }
    ShowChoices(m_session.Choices().FindOrInsert(U16Of(path)));
  }
  // Read again rather than taken from `index`, since loading a file refills the box and selects
  // another entry. Picking only marks the choice; the apply button is what hands it to
  // ApplyChoice.
  m_dropDownChoice = CurrentChoice();
  EnableWindow(GetDlgItem(m_hwnd, IDC_APPLY), TRUE);
  m_session.MarkChosen();
}

// Reads the boxes as they stand now, whether or not they have been accepted.
FormOptions SettingsDialog::Options() const {
  FormOptions o;
  o.recycle = Ticked(m_hwnd, IDC_RECYCLE);
  o.endClose = Ticked(m_hwnd, IDC_END_CLOSE);
  o.miniTray = Ticked(m_hwnd, IDC_MINI_TRAY);
  o.previewFirst = Ticked(m_hwnd, IDC_PREVIEW_FIRST);
  o.scopeRules = Ticked(m_hwnd, IDC_SCOPED);
  return o;
}

std::wstring SettingsDialog::DeleteNote() const {
  wchar_t text[512] = {};
  GetDlgItemTextW(m_hwnd, IDC_DELETE_NOTE, text, 512);
  return text;
}

void SettingsDialog::UpdateDeleteNote() {
  // The namespace is needed because inside this class the plain name DeleteNote means the member
  // function.
  const tamsor::DeleteNote note = NoteFor(Options());
  std::wstring text;
  if (note.permanent) text = T(u"删除后无法恢复");
  // The separator is added only when the first half is there, so either warning can stand alone;
  // with neither, the note is cleared.
  if (note.noPreview) text += (text.empty() ? L"" : T(u"；")) + T(u"不预览，点击即删除");
  SetDlgItemTextW(m_hwnd, IDC_DELETE_NOTE, text.c_str());
}

void SettingsDialog::ShowText(bool disclaimer) {
  const Words words = [](const char* phrase) { return U16Of(Say(phrase)); };
  ShowTextViewer(m_hwnd, T(disclaimer ? u"免责声明" : u"使用说明"),
                 Wide(disclaimer ? ProgramDisclaimer(words) : ProgramDescription(words)));
}

void SettingsDialog::SetPreviewDirectories(std::vector<std::string> dirs) {
  m_live.SetDirectories(std::move(dirs));
}

void SettingsDialog::ToggleLivePreview() {
  // Switched before the window is resized, because WM_GETMINMAXINFO and WM_SIZE arrive during
  // SetWindowPos and both read it.
  m_liveShown = !m_liveShown;
  RECT outer{};
  GetWindowRect(m_hwnd, &outer);
  // Back to the width it had without the pane: the screen may have kept it from growing by all.
  if (m_liveShown) m_widthWithoutLive = outer.right - outer.left;
  SetWindowPos(m_hwnd, nullptr, 0, 0,
               m_liveShown ? m_widthWithoutLive + LivePaneWidth() : m_widthWithoutLive,
               outer.bottom - outer.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  for (const int id : {IDC_LIVE_TITLE, IDC_LIVE_SUMMARY, IDC_LIVE_RULES}) {
    ShowWindow(GetDlgItem(m_hwnd, id), m_liveShown ? SW_SHOW : SW_HIDE);
  }
  CheckDlgButton(m_hwnd, IDC_LIVE_PREVIEW, m_liveShown ? BST_CHECKED : BST_UNCHECKED);
  if (m_liveShown) {
    SetTimer(m_hwnd, kFeedTimer, kFeedMs, nullptr);
    // Feeds at once, so the first preview does not wait for the timer's first tick.
    FeedLivePreview();
  } else {
    KillTimer(m_hwnd, kFeedTimer);
    KillTimer(m_hwnd, kPollTimer);
  }
}

// Runs on the feed timer and hands over the whole tree as scheme text, or an empty text when there
// is no root. Polling starts only when the change is taken up; setting a timer that already runs
// just restarts it.
void SettingsDialog::FeedLivePreview() {
  const NodeId root = m_tree.GetRootItem();
  // The live preview ignores a tree that did not change.
  if (m_live.SchemeChanged(root == kNoNode ? std::string() : m_tree.FormatSchemeFile(root),
                           m_session.Scoped(), LivePreviewJobs::Clock::now())) {
    SetTimer(m_hwnd, kPollTimer, kPollMs, nullptr);
  }
}

void SettingsDialog::PollLivePreview() {
  switch (m_live.Poll(LivePreviewJobs::Clock::now())) {
    case LivePreviewJobs::Update::kNone:
      break;
    case LivePreviewJobs::Update::kComputing:
      SetDlgItemTextW(m_hwnd, IDC_LIVE_SUMMARY, T(u"正在计算…").c_str());
      break;
    case LivePreviewJobs::Update::kNothingToPreview:
      SetDlgItemTextW(m_hwnd, IDC_LIVE_SUMMARY, T(u"（没有要清理的目录）").c_str());
      TreeView_DeleteAllItems(GetDlgItem(m_hwnd, IDC_LIVE_RULES));
      break;
    case LivePreviewJobs::Update::kReady:
      ShowLivePlan(m_live.plan());
      break;
  }
  // Polling ends itself once no more is expected, and FeedLivePreview starts it again at the next
  // change.
  if (!m_live.NeedsPolling()) KillTimer(m_hwnd, kPollTimer);
}

void SettingsDialog::ShowLivePlan(const CleanPlan& plan) {
  SetDlgItemTextW(m_hwnd, IDC_LIVE_SUMMARY, Wide(PlanTotalsText(plan.totals, true)).c_str());
  HWND rules = GetDlgItem(m_hwnd, IDC_LIVE_RULES);
  // Redrawing is off while the list is replaced, to avoid flicker and repeated painting; turning
  // it back on does not repaint by itself, hence the InvalidateRect at the end.
  SendMessageW(rules, WM_SETREDRAW, FALSE, 0);
  TreeView_DeleteAllItems(rules);
  // The text is taken by value because pszText needs a writable buffer that lasts through the
  // insertion; the tree view keeps its own copy.
  const auto add = [rules](HTREEITEM parent, std::wstring text) {
    TVINSERTSTRUCTW insert{};
    insert.hParent = parent;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT;
    insert.item.pszText = text.data();
    return TreeView_InsertItem(rules, &insert);
  };
  for (const RuleSample& sample : SampleByRule(plan, kPathsPerRule)) {
    HTREEITEM rule =
        add(TVI_ROOT, Wide(sample.rule) + L"  (" + std::to_wstring(sample.count) + L")");
    for (const std::string& path : sample.paths) add(rule, Wide(Utf8ToUtf16(path)));
  }
  SendMessageW(rules, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(rules, nullptr, TRUE);
}

std::wstring SettingsDialog::LiveSummary() const {
  wchar_t text[256] = {};
  GetDlgItemTextW(m_hwnd, IDC_LIVE_SUMMARY, text, 256);
  return text;
}

void SettingsDialog::Close(INT_PTR result) {
  m_result = result;
  if (!IsZoomed(m_hwnd)) {
    RECT outer{};
    GetWindowRect(m_hwnd, &outer);
    // With the preview showing, the width from before it opened is stored, so the pane is not
    // counted in the remembered size.
    WriteNumberPair(kSettingsSize, m_liveShown ? m_widthWithoutLive : outer.right - outer.left,
                    outer.bottom - outer.top);
  }
  KillTimer(m_hwnd, kFeedTimer);
  KillTimer(m_hwnd, kPollTimer);
  Finish(result);
}

void SettingsDialog::OnCommand(int id, int code) {
  // The tree's menu commands are recognised by their number range, so their ids must stay together
  // between these two, with no other control's id among them.
  if (id >= IDM_TREE_ADD_FOLDER && id <= IDM_KIND_KEEP) {
    m_treeControl.OnCommand(id);
    return;
  }
  switch (id) {
    case IDC_CHOOSER:
      // Notes the selection before the user changes it, so that a cancelled file choice can return
      // to it.
      if (code == CBN_DROPDOWN) m_dropDownChoice = CurrentChoice();
      if (code == CBN_SELCHANGE) OnChooserPicked();
      return;
    case IDC_APPLY:
      m_session.ApplyChoice(static_cast<std::size_t>(CurrentChoice()));
      EnableWindow(GetDlgItem(m_hwnd, IDC_APPLY), FALSE);
      return;
    case IDC_LOAD_LIST:
      m_session.LoadList();
      return;
    case IDC_SAVE_LIST:
      m_session.SaveList();
      return;
    case IDC_RESTORE_DEFAULT:
      m_session.RestoreDefault();
      return;
    case IDC_DELETE_ALL:
      m_session.DeleteAll();
      return;
    case IDC_START_SCHEME:
      m_session.SetStartScheme(static_cast<std::size_t>(CurrentChoice()));
      return;
    // Of the options, only these two are refreshed in the note as they are clicked; the other
    // plain boxes are read by Options() on accepting.
    case IDC_RECYCLE:
    case IDC_PREVIEW_FIRST:
      UpdateDeleteNote();
      return;
    case IDC_SCOPED:
      m_session.SetScoped(Ticked(m_hwnd, IDC_SCOPED));
      return;
    case IDC_LIVE_PREVIEW:
      ToggleLivePreview();
      return;
    case IDC_DESCRIPTION:
    case IDC_DISCLAIMER:
      ShowText(id == IDC_DISCLAIMER);
      return;
    case IDOK:
      // The dialog closes only if the session accepts; otherwise it stays open with everything as
      // entered. Cancelling works the same way through Reject.
      if (m_session.Accept(Options(), static_cast<std::size_t>(CurrentChoice()))) Close(IDOK);
      return;
    case IDCANCEL:
      if (m_session.Reject()) Close(IDCANCEL);
      return;
    default:
      return;
  }
}

}  // namespace tamsor

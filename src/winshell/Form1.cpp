/*
 * Builds the Windows API window from the shared layout table and joins it to WindowHandlers. The
 * constructor registers the class, reads the screen's DPI, makes the window centred on the free
 * area, creates the controls in their tab order, then makes the log, the preview and the handlers
 * and calls Form_Load. Messages reach windowProcedure, then handle, then command, which turns
 * control and menu numbers into handler calls. Form1 also answers the WindowControls calls through
 * which the handlers read and fill the controls. Work from other threads is queued under a mutex
 * by post and run on the event thread by runPosted.
 */
#include "winshell/Form1.h"

#include <commctrl.h>
#include <windowsx.h>

#include <cmath>
#include <cstring>
#include <string_view>

#include "ControlStyles.h"
#include "ListBoxLog.h"
#include "LongLineTips.h"
#include "ProgramFolder.h"
#include "ShellFiles.h"
#include "SystemBrowser.h"
#include "WicPreview.h"
#include "io/WindowsText.h"
#include "Win32FilePicker.h"
#include "project/ProjectCaption.h"
#include "winshell/ControlIds.h"
#include "winshell/ResourceIds.h"

namespace {

// Work that another thread handed to the event thread is waiting.
constexpr UINT kRunPosted = WM_APP + 1;

// A role's font at the screen's DPI. Bold comes without smoothing: at this
// size a smoothed bold face's strokes fade to grey and read as regular.
HFONT fontFor(FontRole role, int dpi) {
  const FontDescription described = fontOf(role);
  LOGFONTW font{};
  // A negative height asks for the character height, not the cell: 8.25 points at 96 DPI is
  // round(11.0), so -11.
  font.lfHeight = -static_cast<LONG>(std::lround(described.points * dpi / 72));
  font.lfWeight = described.bold ? FW_BOLD : FW_NORMAL;
  font.lfCharSet = DEFAULT_CHARSET;
  font.lfQuality = described.bold ? NONANTIALIASED_QUALITY : DEFAULT_QUALITY;
  const std::wstring face = wideText(described.face);
  // At most LF_FACESIZE-1 characters, so the zeroed last one stays the terminator.
  wcsncpy(font.lfFaceName, face.c_str(), LF_FACESIZE - 1);
  return CreateFontIndirectW(&font);
}

// Tab leaves the arena editor, as it leaves every other control.
LRESULT CALLBACK editorProcedure(HWND editor, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR) {
  // The editor's own answer is taken first, and only its Tab bits are removed.
  LRESULT result = DefSubclassProc(editor, message, wParam, lParam);
  const auto* key = reinterpret_cast<const MSG*>(lParam);
  // lParam may be null for WM_GETDLGCODE, so it is checked before it is read.
  if (message == WM_GETDLGCODE && key != nullptr && key->message == WM_KEYDOWN && key->wParam == VK_TAB) {
    // Without these bits IsDialogMessageW moves the focus on Tab instead of typing it.
    result &= ~(DLGC_WANTTAB | DLGC_WANTALLKEYS);
  }
  return result;
}

// Ctrl+C copies the log's selected lines; Ctrl+A selects them all, as it does in the Linux window.
LRESULT CALLBACK logProcedure(HWND list, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR owner) {
  const bool control = message == WM_KEYDOWN && GetKeyState(VK_CONTROL) < 0;
  if ((control && wParam == 'C') || message == WM_COPY) {
    // The owner is the main window given at subclassing, so Ctrl+C and WM_COPY take the same path
    // as the log menu's "Copy".
    SendMessageW(reinterpret_cast<HWND>(owner), WM_COMMAND, kCopyCommand, 0);
    return 0;
  }
  if (control && wParam == 'A') {
    // An index of -1 selects every line.
    SendMessageW(list, LB_SETSEL, TRUE, -1);
    return 0;
  }
  return DefSubclassProc(list, message, wParam, lParam);
}

bool isPushButton(HWND control) {
  wchar_t kind[16] = {};
  GetClassNameW(control, kind, 16);
  // Masked so check boxes and options, which are also BUTTONs, do not count.
  const LONG_PTR style = GetWindowLongPtrW(control, GWL_STYLE) & BS_TYPEMASK;
  return _wcsicmp(kind, L"BUTTON") == 0 && (style == BS_PUSHBUTTON || style == BS_DEFPUSHBUTTON);
}

// The editor shows its lines ending in CR LF; scripts come in either way.
std::wstring editorLines(const std::string& script) {
  // "a\r\nb\nc" becomes "a\r\nb\r\nc": every CR is dropped, then one goes before each LF.
  std::wstring lines;
  for (const wchar_t character : wideText(script)) {
    if (character == L'\r') continue;
    if (character == L'\n') lines += L'\r';
    lines += character;
  }
  return lines;
}

// A chosen file fills its list alone; no file, no line.
void showOnlyLine(HWND list, const std::string& path) {
  SendMessageW(list, LB_RESETCONTENT, 0, 0);
  if (!path.empty()) SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wideText(path).c_str()));
}

// The menu bar, outside the client area: "File" sends the numbers of the
// buttons it repeats.
HMENU menuBar() {
  // The items' numbers are the control numbers of the buttons they repeat, so command() handles
  // both alike; the text after \t only shows the key that menuKeys binds.
  const HMENU file = CreatePopupMenu();
  AppendMenuW(file, MF_STRING, kOpen_P, L"&Open Project…\tCtrl+O");
  AppendMenuW(file, MF_STRING, kSAve_P, L"&Save Project…\tCtrl+S");
  AppendMenuW(file, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(file, MF_STRING, kClose_PK3, L"E&xit");
  const HMENU game = CreatePopupMenu();
  AppendMenuW(game, MF_STRING, kSetGameCommand, L"&Set the game…");
  AppendMenuW(game, MF_STRING, kTestGameCommand, L"&Test in game\tF5");
  AppendMenuW(game, MF_STRING, kCheckGameCommand, L"&Check the game's folder");
  AppendMenuW(game, MF_STRING, kOpenCheckPageCommand, L"&Open the check's page");
  const HMENU bar = CreateMenu();
  AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), L"&File");
  AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(game), L"&Game");
  return bar;
}

HACCEL menuKeys() {
  ACCEL keys[] = {
      {FVIRTKEY | FCONTROL, 'O', kOpen_P}, {FVIRTKEY | FCONTROL, 'S', kSAve_P}, {FVIRTKEY, VK_F5, kTestGameCommand}};
  return CreateAcceleratorTableW(keys, static_cast<int>(std::size(keys)));
}

}  // namespace

// Registration, DPI and window come before createControls, which needs window_ and dpi_.
Form1::Form1(HINSTANCE instance) : instance_(instance) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.lpfnWndProc = windowProcedure;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  // The system colour index plus one is how a class takes a system colour as its brush.
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = kWindowClass;
  icon_ = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(CW_PROGRAM_ICON), IMAGE_ICON,
                                        GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), 0));
  smallIcon_ = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(CW_PROGRAM_ICON), IMAGE_ICON,
                                             GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
  windowClass.hIcon = icon_;
  windowClass.hIconSm = smallIcon_;
  RegisterClassExW(&windowClass);

  const HDC screen = GetDC(nullptr);
  // Every twips-to-pixels step uses this: at 96 the client area is 8895 twips, (853920 + 720) /
  // 1440 = 593 pixels wide, and 6780 twips, 452 high.
  dpi_ = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  // A fixed single border: no resizing, no maximise or minimise button.
  const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;
  RECT frame{0, 0, pixelsOf(kClientWidthTwips, dpi_), pixelsOf(kClientHeightTwips, dpi_)};
  // TRUE counts the menu bar, so the client area keeps the table's size.
  AdjustWindowRectEx(&frame, style, TRUE, 0);  // the menu bar adds to the frame, not to the client area
  const int width = frame.right - frame.left;
  const int height = frame.bottom - frame.top;
  // Centred on the screen's free area.
  RECT free{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &free, 0);
  // this travels as the creation parameter so that windowProcedure links the window to this object
  // at WM_NCCREATE, before CreateWindowExW returns.
  window_ = CreateWindowExW(
      0, kWindowClass, wideText(kWindowCaption).c_str(), style, free.left + (free.right - free.left - width) / 2,
      free.top + (free.bottom - free.top - height) / 2, width, height, nullptr, menuBar(), instance, this);
  menuKeys_ = menuKeys();
  createControls();
  // Files dropped anywhere on the window, its controls included, come to it.
  DragAcceptFiles(window_, TRUE);

  // Made after createControls, since they wrap the log list and the picture.
  log_ = std::make_unique<ListBoxLog>(control(kDebug_Out));
  preview_ = std::make_unique<WicPreview>(control(kSS_Ex));
  // files and newZip are left empty, so the handlers use the real ones.
  WindowPlatform platform{.fPicker = std::make_unique<Win32FilePicker>(window_),
                          .files = nullptr,
                          .newZip = nullptr,
                          .programFolder = programFolder,
                          .openInBrowser = [this](const std::string& page) { return openInBrowser(window_, page); }};
  handlers_ =
      std::make_unique<WindowHandlers>(static_cast<WindowControls&>(*this), *log_, *preview_, std::move(platform),
                                       [this](std::function<void()> work) { post(std::move(work)); });
  handlers_->Form_Load("Windows API");
}

Form1::~Form1() {
  // Handlers go first, while the window, log and preview they use still exist; fonts are deleted
  // only after the window and its controls are gone.
  handlers_.reset();
  longLineTips_.reset();
  DestroyWindow(window_);
  for (HGDIOBJ font : fonts_) DeleteObject(font);
  DestroyIcon(icon_);
  DestroyIcon(smallIcon_);
  DestroyAcceleratorTable(menuKeys_);
}

void Form1::createControls() {
  for (const FontRole role : {FontRole::Window, FontRole::Heading, FontRole::Log}) {
    // fonts_ is indexed by the role's value, as each control's font field is below.
    fonts_[static_cast<std::size_t>(role)] = fontFor(role, dpi_);
  }
  for (const ControlDescription* control : creationOrder()) {
    const ControlStyle look = styleOf(*control);
    const PixelRect place = pixelsOf(inClientArea(*control), dpi_);
    const std::wstring text = wideText(control->text);
    // The frame holds its controls only to the eye: they are the window's, so
    // that their clicks and the tab order stay the window's.
    const HWND made = CreateWindowExW(
        look.extendedStyle, look.windowClass, control->kind == ControlKind::Picture ? nullptr : text.c_str(),
        WS_CHILD | WS_VISIBLE | look.style, place.left, place.top, place.width, place.height, window_,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(controlId(*control))), instance_, nullptr);
    // FALSE: no redraw, since the window is not shown yet.
    SendMessageW(made, WM_SETFONT, reinterpret_cast<WPARAM>(fonts_[static_cast<std::size_t>(control->font)]), FALSE);
    // Only rows marked ticked start checked; in the table that is Option1.
    if (control->ticked) CheckDlgButton(window_, controlId(*control), BST_CHECKED);
  }
  // A limit of zero lifts the edit control's default text limit.
  SendMessageW(control(kAr_Edit), EM_SETLIMITTEXT, 0, 0);  // no limit but memory
  SetWindowSubclass(control(kAr_Edit), editorProcedure, 1, 0);
  // The window handle goes along as the subclass data that logProcedure sends its copy command to.
  SetWindowSubclass(control(kDebug_Out), logProcedure, 1, reinterpret_cast<DWORD_PTR>(window_));
  longLineTips_ = std::make_unique<LongLineTips>(control(kDebug_Out), instance_);
}

int Form1::run() {
  ShowWindow(window_, SW_SHOW);
  UpdateWindow(window_);
  // The screenshot list holds tab 0, so the keyboard starts there.
  SetFocus(control(kSS));
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    // Enter presses the focused button, as Space does.
    if (message.message == WM_KEYDOWN && message.wParam == VK_RETURN && isPushButton(message.hwnd)) {
      SendMessageW(message.hwnd, BM_CLICK, 0, 0);
      continue;
    }
    // Ctrl+O, Ctrl+S and F5 are tried before dialog navigation could use the keys.
    if (TranslateAcceleratorW(window_, menuKeys_, &message)) continue;
    if (IsDialogMessageW(window_, &message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  // The code given to PostQuitMessage, which quit() sets to 0.
  return static_cast<int>(message.wParam);
}

void Form1::openCommandLine(const std::vector<std::string>& arguments) {
  handlers_->commandLine(arguments);
}

LRESULT CALLBACK Form1::windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Until this message GWLP_USERDATA is zero, so any message before it goes to DefWindowProcW.
  if (message == WM_NCCREATE) {
    const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    auto* form = static_cast<Form1*>(creation->lpCreateParams);
    form->window_ = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
  }
  auto* form = reinterpret_cast<Form1*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  return form != nullptr ? form->handle(message, wParam, lParam) : DefWindowProcW(window, message, wParam, lParam);
}

LRESULT Form1::handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      // BN_CLICKED comes from buttons, and a zero lParam means a menu item or accelerator; other
      // notifications, such as edits changing, are ignored.
      if (HIWORD(wParam) == BN_CLICKED || lParam == 0) command(LOWORD(wParam));
      return 0;
    case WM_CONTEXTMENU:
      // Other controls' context menus go to the default handling.
      if (reinterpret_cast<HWND>(wParam) != control(kDebug_Out)) break;
      showLogMenu(lParam);
      return 0;
    case WM_NOTIFY:
      // Tested for null since notifications can come before createControls has made the tips.
      if (longLineTips_ && longLineTips_->notified(*reinterpret_cast<const NMHDR*>(lParam))) return 0;
      break;
    case WM_PAINT:
      // Only the two frame lines; the controls are child windows and paint themselves.
      paintLines();
      return 0;
    case WM_CLOSE:
      // Not passed on: DefWindowProcW would destroy the window even during a build.
      closeAsked();
      return 0;
    case kRunPosted:
      runPosted();
      return 0;
    case WM_DROPFILES: {
      const auto drop = reinterpret_cast<HDROP>(wParam);
      // The names are read before DragFinish frees the drop's handle.
      const std::vector<std::string> files = droppedFiles(drop);
      DragFinish(drop);
      handlers_->filesDropped(files);
      return 0;
    }
    default:
      break;
  }
  return DefWindowProcW(window_, message, wParam, lParam);
}

void Form1::command(int id) {
  switch (id) {
    case kBSP_Pick:
      return handlers_->BSP_Pick_Click();
    case kSS_Pick:
      return handlers_->SS_Pick_Click();
    case kMake_Script:
      return handlers_->Make_Script_Click();
    case kBuild_OK:
      return handlers_->Build_OK_Click();
    case kOpen_P:
      return handlers_->Open_P_Click();
    case kSAve_P:
      return handlers_->sAve_P_Click();
    // The Exit button and the menu's Exit take the same path as closing the window.
    case kClose_PK3:
      return closeAsked();
    case kCopyCommand:
      return copyLog(false);
    case kCopyAllCommand:
      return copyLog(true);
    case kSetGameCommand:
      return handlers_->Set_Game_Click();
    case kTestGameCommand:
      return handlers_->Test_Game_Click();
    case kCheckGameCommand:
      return handlers_->Check_Game_Click();
    case kOpenCheckPageCommand:
      return handlers_->Open_Check_Page_Click();
    default:
      return;
  }
}

void Form1::paintLines() {
  PAINTSTRUCT paint;
  const HDC canvas = BeginPaint(window_, &paint);
  const HGDIOBJ before = SelectObject(canvas, GetStockObject(BLACK_PEN));
  for (const LineDescription& line : kWindowLines) {
    const TwipsRect parent = inClientArea(controlNamed(line.parent));
    // Line1 at 96 DPI: x = 120 + 1800 = 1920 twips, 128 pixels, from 4320 to 4920 twips, 288 to
    // 328 pixels.
    const int x = pixelsOf(parent.left + line.x, dpi_);
    MoveToEx(canvas, x, pixelsOf(parent.top + line.top, dpi_), nullptr);
    LineTo(canvas, x, pixelsOf(parent.top + line.bottom, dpi_));
  }
  // The previous pen goes back before the canvas is released.
  SelectObject(canvas, before);
  EndPaint(window_, &paint);
}

void Form1::closeAsked() {
  // During a build exitAsked returns false, and the window quits later, once the build has ended.
  if (handlers_->exitAsked()) quit();
}

void Form1::showLogMenu(LPARAM where) {
  POINT at{GET_X_LPARAM(where), GET_Y_LPARAM(where)};
  // -1 comes when the menu is asked for from the keyboard, not with the mouse.
  if (where == -1) {  // from the keyboard: at the list's corner
    RECT list{};
    GetWindowRect(control(kDebug_Out), &list);
    at = {list.left, list.top};
  }
  const HMENU menu = CreatePopupMenu();
  AppendMenuW(menu, MF_STRING, kCopyCommand, L"Copy");
  AppendMenuW(menu, MF_STRING, kCopyAllCommand, L"Copy all");
  // The chosen item comes back as a WM_COMMAND with zero lParam, so command() runs the copy.
  TrackPopupMenu(menu, TPM_RIGHTBUTTON, at.x, at.y, 0, window_, nullptr);
  DestroyMenu(menu);
}

void Form1::copyLog(bool all) {
  // Only the selected lines unless all are asked for.
  const std::wstring lines = listLines(control(kDebug_Out), !all);
  // One more character for the terminator, so the clipboard text ends.
  const std::size_t bytes = (lines.size() + 1) * sizeof(wchar_t);
  const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
  if (memory == nullptr) return;
  std::memcpy(GlobalLock(memory), lines.c_str(), bytes);
  GlobalUnlock(memory);
  if (OpenClipboard(window_)) {
    EmptyClipboard();
    if (SetClipboardData(CF_UNICODETEXT, memory) != nullptr) {
      CloseClipboard();
      return;  // the clipboard owns it now
    }
    CloseClipboard();
  }
  // Reached only when the clipboard did not take the memory.
  GlobalFree(memory);
}

// Callable from any thread; the lock covers only the queue.
void Form1::post(std::function<void()> work) {
  {
    const std::lock_guard lock(postedMutex_);
    posted_.push_back(std::move(work));
  }
  // Posted after the push, so the message never arrives before its work.
  PostMessageW(window_, kRunPosted, 0, 0);
}

// One message may run several posts; later messages then find the queue empty and return.
void Form1::runPosted() {
  for (;;) {
    std::function<void()> work;
    {
      const std::lock_guard lock(postedMutex_);
      if (posted_.empty()) return;
      work = std::move(posted_.front());
      posted_.pop_front();
    }
    // Run outside the lock, so work may post more work without deadlocking.
    work();
  }
}

std::string Form1::textOf(int id) const {
  const HWND field = control(id);
  // One more character, since GetWindowTextW counts the terminator in its buffer size.
  std::wstring shown(static_cast<std::size_t>(GetWindowTextLengthW(field)) + 1, L'\0');
  // Cut to the count actually copied.
  shown.resize(static_cast<std::size_t>(GetWindowTextW(field, shown.data(), static_cast<int>(shown.size()))));
  return utf8Text(shown);
}

void Form1::setTextOf(int id, const std::string& text) {
  SetWindowTextW(control(id), wideText(text).c_str());
}

bool Form1::isTicked(int id) const {
  return IsDlgButtonChecked(window_, id) == BST_CHECKED;
}

ArenaFields Form1::arenaFields() const {
  return {textOf(kMapname), textOf(kMapdes), textOf(kGametype)};
}

// Undoes editorLines: each CR is dropped, so the handlers see LF lines only.
std::string Form1::arenaEditorLines() const {
  std::string lines;
  for (const char character : textOf(kAr_Edit)) {
    if (character != '\r') lines += character;
  }
  return lines;
}

std::array<bool, 9> Form1::tickedOptions() const {
  std::array<bool, 9> options{};
  // Reads the numbers kOption1 to kOption1 + 8 in turn, CMP1 first.
  for (int option = 0; option < 9; ++option) options[static_cast<std::size_t>(option)] = isTicked(kOption1 + option);
  return options;
}

bool Form1::deleteDuplicatesTicked() const {
  return isTicked(kOverW);
}

bool Form1::packCustomFilesTicked() const {
  return isTicked(kPack_Custom);
}

void Form1::showMapFile(const std::string& path) {
  showOnlyLine(control(kBSP), path);
}

void Form1::showScreenshotFile(const std::string& path) {
  showOnlyLine(control(kSS), path);
}

void Form1::showMapName(const std::string& name) {
  setTextOf(kMapname, name);
}

void Form1::showArenaFields(const ArenaFields& fields) {
  setTextOf(kMapname, fields.mapname);
  setTextOf(kMapdes, fields.mapdes);
  setTextOf(kGametype, fields.gametype);
}

void Form1::showArenaScript(const std::string& script) {
  SetWindowTextW(control(kAr_Edit), editorLines(script).c_str());
}

void Form1::tickOption(int level) {
  // Level 3 ticks kOption1 + 2 and clears the other eight of the range.
  CheckRadioButton(window_, kOption1, kOption1 + 8, kOption1 + level - 1);
}

void Form1::tickDeleteDuplicates(bool ticked) {
  CheckDlgButton(window_, kOverW, ticked ? BST_CHECKED : BST_UNCHECKED);
}

void Form1::tickPackCustomFiles(bool ticked) {
  CheckDlgButton(window_, kPack_Custom, ticked ? BST_CHECKED : BST_UNCHECKED);
}

void Form1::showCaption(const std::string& caption) {
  SetWindowTextW(window_, wideText(caption).c_str());
}

void Form1::quit() {
  // GetMessageW then returns zero and run() ends.
  PostQuitMessage(0);
}

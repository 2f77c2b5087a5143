// Drives cratewright.exe as a person would, through its real dialogs: look at
// it as it starts (bold headings and log, boxes whole under their headings),
// pick the map and the screenshot, write the arena script, choose CMP9, Make
// PK3, Save Project, change the fields, Open Project, copy the log, Make PK3
// again with "Delete duplicates" and "Pack custom files", set the game and
// press F5 when OUT_FOLDER holds a game, and Exit during a last build.
// It reads the log through the window's own "Copy all" and leaves it, with the
// arena template resource and the package, for window_under_wine.sh to compare.
// Usage: drive_window WINDOW_EXE MAP SCREENSHOT PROJECT OUT_FOLDER [PICTURE]
// OUT_FOLDER receives log.txt, template.bin and built.pk3, the package of the
// second build; with PICTURE it takes a PNG picture of the window after the first.
#include <windows.h>
// Windows' other headers need windows.h before them.
#include <commctrl.h>
#include <wincodec.h>
#include <winver.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "window/WindowLayout.h"
#include "windows/WindowDriver.h"
#include "winshell/ControlIds.h"
#include "winshell/ResourceIds.h"

namespace {

// The window as the screen shows it, frame and all, written as a PNG picture.
void savePicture(HWND form, const std::wstring& path) {
  RECT place{};
  GetWindowRect(form, &place);
  const int width = place.right - place.left;
  const int height = place.bottom - place.top;
  const HDC screen = GetDC(nullptr);
  const HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO format{};
  format.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* pixels = nullptr;
  const HBITMAP bitmap = CreateDIBSection(screen, &format, DIB_RGB_COLORS, &pixels, nullptr, 0);
  const HGDIOBJ before = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, width, height, screen, place.left, place.top, SRCCOPY);
  SelectObject(memory, before);
  IWICImagingFactory* factory = nullptr;
  IWICStream* stream = nullptr;
  IWICBitmapEncoder* encoder = nullptr;
  IWICBitmapFrameEncode* frame = nullptr;
  WICPixelFormatGUID pixelFormat = GUID_WICPixelFormat32bppBGR;
  const bool written =
      SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                 reinterpret_cast<void**>(&factory))) &&
      SUCCEEDED(factory->CreateStream(&stream)) &&
      SUCCEEDED(stream->InitializeFromFilename(path.c_str(), GENERIC_WRITE)) &&
      SUCCEEDED(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, &encoder)) &&
      SUCCEEDED(encoder->Initialize(stream, WICBitmapEncoderNoCache)) &&
      SUCCEEDED(encoder->CreateNewFrame(&frame, nullptr)) && SUCCEEDED(frame->Initialize(nullptr)) &&
      SUCCEEDED(frame->SetSize(static_cast<UINT>(width), static_cast<UINT>(height))) &&
      SUCCEEDED(frame->SetPixelFormat(&pixelFormat)) &&
      SUCCEEDED(frame->WritePixels(static_cast<UINT>(height), static_cast<UINT>(width) * 4,
                                   static_cast<UINT>(width * height * 4), static_cast<BYTE*>(pixels))) &&
      SUCCEEDED(frame->Commit()) && SUCCEEDED(encoder->Commit());
  for (IUnknown* object : {static_cast<IUnknown*>(frame), static_cast<IUnknown*>(encoder),
                           static_cast<IUnknown*>(stream), static_cast<IUnknown*>(factory)}) {
    if (object != nullptr) object->Release();
  }
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  if (!written) fail("could not write the window's picture");
}

// The window as it starts: its caption, CMP1 ticked, and Tab going from
// control to control in the order the window was drawn with; of the options,
// one group, only the first takes a place.
void checkStart(const Window& window) {
  wchar_t caption[128] = {};
  GetWindowTextW(window.form, caption, 128);
  if (std::wstring(caption) != L"Cratewright (ZOVU)") fail("the caption at start is " + utf8(caption));
  if (SendMessageW(window.control(kOption1), BM_GETCHECK, 0, 0) != BST_CHECKED) fail("CMP1 is not ticked at start");
  std::map<int, int> places;
  for (const ControlDescription& control : kWindowControls) {
    if (takesFocus(control.kind) && (control.kind != ControlKind::Option || controlId(control) == kOption1)) {
      places[control.tab] = controlId(control);
    }
  }
  std::vector<int> order;
  for (const auto& [place, id] : places) order.push_back(id);
  order.push_back(order.front());
  HWND control = window.control(order[0]);
  for (const int next : order) {
    if (GetDlgCtrlID(control) != next) {
      return fail("Tab goes to control " + std::to_string(GetDlgCtrlID(control)) + " where " + std::to_string(next) +
                  " was expected");
    }
    control = GetNextDlgTabItem(window.form, control, FALSE);
  }
}

// What the screen shows of a rectangle of the window's client area, as rows of
// 0x00RRGGBB pixels.
struct Shown {
  int width = 0, height = 0;
  std::vector<DWORD> pixels;
  DWORD at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

Shown copyOf(HDC from, int left, int top, int width, int height) {
  Shown shown{width, height, std::vector<DWORD>(static_cast<std::size_t>(width * height))};
  BITMAPINFO format{};
  format.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  const HBITMAP bitmap = CreateDIBSection(from, &format, DIB_RGB_COLORS, &bits, nullptr, 0);
  const HDC memory = CreateCompatibleDC(from);
  const HGDIOBJ before = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, width, height, from, left, top, SRCCOPY);
  GdiFlush();
  std::memcpy(shown.pixels.data(), bits, shown.pixels.size() * sizeof(DWORD));
  SelectObject(memory, before);
  DeleteDC(memory);
  DeleteObject(bitmap);
  return shown;
}

// From the client area of the window, or of one of its controls.
Shown onScreen(HWND window, const PixelRect& place) {
  POINT corner{place.left, place.top};
  ClientToScreen(window, &corner);
  const HDC screen = GetDC(nullptr);
  Shown shown = copyOf(screen, corner.x, corner.y, place.width, place.height);
  ReleaseDC(nullptr, screen);
  return shown;
}

// How wide the text's strokes are: the mean length of the runs of dark pixels
// along each row.
double strokeWidth(const Shown& shown) {
  int runs = 0, dark = 0;
  for (int y = 0; y < shown.height; ++y) {
    bool inRun = false;
    for (int x = 0; x < shown.width; ++x) {
      const DWORD pixel = shown.at(x, y);
      const bool isDark = (GetRValue(pixel) + GetGValue(pixel) + GetBValue(pixel)) < 3 * 96;
      if (isDark && !inRun) ++runs;
      dark += isDark;
      inRun = isDark;
    }
  }
  return runs == 0 ? 0 : static_cast<double>(dark) / runs;
}

// The text as the control's font at regular weight draws it, on the colour
// the control draws it on.
double regularStrokeWidth(HWND control, const wchar_t* text, const PixelRect& place, int background, UINT format) {
  LOGFONTW font{};
  GetObjectW(reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)), sizeof font, &font);
  font.lfWeight = FW_NORMAL;
  const HFONT regular = CreateFontIndirectW(&font);
  const HDC screen = GetDC(nullptr);
  const HDC memory = CreateCompatibleDC(screen);
  const HBITMAP bitmap = CreateCompatibleBitmap(screen, place.width, place.height);
  const HGDIOBJ bitmapBefore = SelectObject(memory, bitmap);
  const HGDIOBJ fontBefore = SelectObject(memory, regular);
  RECT area{0, 0, place.width, place.height};
  FillRect(memory, &area, GetSysColorBrush(background));
  SetBkMode(memory, TRANSPARENT);
  DrawTextW(memory, text, -1, &area, format | DT_NOPREFIX);
  const double width = strokeWidth(copyOf(memory, 0, 0, place.width, place.height));
  SelectObject(memory, fontBefore);
  SelectObject(memory, bitmapBefore);
  DeleteDC(memory);
  DeleteObject(bitmap);
  ReleaseDC(nullptr, screen);
  DeleteObject(regular);
  return width;
}

void expectBold(const std::string& what, const Shown& shown, double regular) {
  const double bold = strokeWidth(shown);
  if (bold < regular + 0.4) {
    fail(what + " is not bold: strokes " + std::to_string(bold) + " pixels wide, at regular weight " +
         std::to_string(regular));
  }
}

// The log's second line, its first with words.
void checkLogIsBold(const Window& window) {
  const HWND log = window.control(kDebug_Out);
  RECT line{};
  SendMessageW(log, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&line));
  wchar_t text[512] = {};
  SendMessageW(log, LB_GETTEXT, 1, reinterpret_cast<LPARAM>(text));
  const PixelRect place{line.left, line.top, line.right - line.left, line.bottom - line.top};
  expectBold("the log", onScreen(log, place),
             regularStrokeWidth(log, text, place, COLOR_WINDOW, DT_SINGLELINE | DT_VCENTER));
}

// Whether the box's top rows under the heading look as they do beyond the heading's end.
bool wholeUnder(const Window& window, const PixelRect& heading, const PixelRect& box) {
  const int overlap = heading.top + heading.height - box.top;
  const Shown top = onScreen(window.form, {box.left, box.top, box.width, overlap});
  const int beyond = heading.left + heading.width - box.left + 4;
  for (int y = 0; y < overlap; ++y) {
    for (int x = 2; x < beyond - 4; ++x) {
      if (top.at(x, y) != top.at(beyond, y)) return false;
    }
  }
  return true;
}

// The window as the screen shows it at start: each heading and the log in bold strokes,
// wider than its font's regular weight draws, and each box whole under the
// heading above it, its top border as unbroken there as beside it.
void checkLook(const Window& window) {
  std::this_thread::sleep_for(std::chrono::milliseconds(500));  // drawn
  const HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  for (const ControlDescription& label : kWindowControls) {
    if (label.kind != ControlKind::Label) continue;
    const PixelRect place = pixelsOf(inClientArea(label), dpi);
    const HWND shown = window.control(controlId(label));
    wchar_t text[128] = {};
    GetWindowTextW(shown, text, 128);
    expectBold(label.text, onScreen(window.form, place),
               regularStrokeWidth(shown, text, place, COLOR_BTNFACE, DT_LEFT | DT_WORDBREAK));
    for (const ControlDescription& box : kWindowControls) {
      const PixelRect under = pixelsOf(inClientArea(box), dpi);
      const bool below = under.top > place.top && under.top < place.top + place.height &&
                         under.left <= place.left + place.width && under.left + under.width >= place.left;
      if (below && std::string_view(box.parent) == label.parent && !wholeUnder(window, place, under)) {
        fail(std::string(label.text) + " covers the top border of " + box.name);
      }
    }
  }
  checkLogIsBold(window);
}

// A press of a mouse button as the hardware gives it, where the pointer is.
INPUT mouse(DWORD button) {
  INPUT press{};
  press.type = INPUT_MOUSE;
  press.mi.dwFlags = button;
  return press;
}

// A key going down, or up with KEYEVENTF_KEYUP.
INPUT key(WORD virtualKey, DWORD flags = 0) {
  INPUT press{};
  press.type = INPUT_KEYBOARD;
  press.ki.wVk = virtualKey;
  press.ki.dwFlags = flags;
  return press;
}

// Whether the program shows a tooltip now.
bool showsTip(DWORD processId) {
  struct Search {
    DWORD processId;
    bool found;
  } search{processId, false};
  EnumWindows(
      [](HWND window, LPARAM found) -> BOOL {
        auto& wanted = *reinterpret_cast<Search*>(found);
        wchar_t kind[64] = {};
        GetClassNameW(window, kind, 64);
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        if (owner == wanted.processId && IsWindowVisible(window) && _wcsicmp(kind, TOOLTIPS_CLASSW) == 0) {
          wanted.found = true;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// With the mouse and the keyboard: the log's newest line, the note after the
// build, is too long for the list and shows whole as a tooltip under the
// pointer, while the line above it, short, shows none; a click selects that
// line alone, and Ctrl+C copies it; the right button's menu copies them all,
// and so do Ctrl+A and Ctrl+C.
void checkLogUnderPointer(const Window& window, DWORD processId) {
  RECT list{};
  GetWindowRect(window.control(kDebug_Out), &list);
  const int rowHeight = static_cast<int>(SendMessageW(window.control(kDebug_Out), LB_GETITEMHEIGHT, 0, 0));
  const auto pointAt = [&](int rowsUp) {
    SetCursorPos(list.left + 40, list.bottom - 4 - rowHeight / 2 - rowsUp * rowHeight);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    SetCursorPos(list.left + 41, list.bottom - 4 - rowHeight / 2 - rowsUp * rowHeight);
  };
  pointAt(1);
  std::this_thread::sleep_for(std::chrono::seconds(2));
  if (showsTip(processId)) fail("a short line shows a tooltip");
  pointAt(0);
  if (!waitFor([&] { return showsTip(processId); })) fail("the long newest line shows no tooltip");
  // A click selects the line under the pointer alone, and Ctrl+C copies it.
  INPUT keys[] = {mouse(MOUSEEVENTF_LEFTDOWN), mouse(MOUSEEVENTF_LEFTUP),       key(VK_CONTROL), key('C'),
                  key('C', KEYEVENTF_KEYUP),   key(VK_CONTROL, KEYEVENTF_KEYUP)};
  pointAt(1);
  window.emptyClipboard();
  SendInput(6, keys, sizeof(INPUT));
  if (!waitFor([&] { return window.clipboard() == L"same_bytes.pk3 Done."; })) {
    fail("a click on a line and Ctrl+C copied " + utf8(window.clipboard()));
  }

  // A right click opens the log's menu: Down and Enter choose its first item,
  // Copy, Up and Enter its last, Copy all.
  const std::wstring all = window.copied(kCopyAllCommand);
  const auto chooseFromMenu = [&](WORD arrow, const std::wstring& expected, const char* item) {
    INPUT menu[] = {mouse(MOUSEEVENTF_RIGHTDOWN),
                    mouse(MOUSEEVENTF_RIGHTUP),
                    key(arrow),
                    key(arrow, KEYEVENTF_KEYUP),
                    key(VK_RETURN),
                    key(VK_RETURN, KEYEVENTF_KEYUP)};
    window.emptyClipboard();
    SendInput(2, menu, sizeof(INPUT));
    HWND shown = nullptr;
    if (!waitFor([&] { return (shown = FindWindowW(L"#32768", nullptr)) != nullptr && IsWindowVisible(shown); })) {
      return fail("a right click on the log opens no menu");
    }
    SendInput(4, menu + 2, sizeof(INPUT));
    if (!waitFor([&] { return window.clipboard() == expected; })) {
      fail(std::string("the menu's ") + item + " copied " + utf8(window.clipboard()));
    }
  };
  chooseFromMenu(VK_DOWN, L"same_bytes.pk3 Done.", "Copy");
  chooseFromMenu(VK_UP, all, "Copy all");
  // Ctrl+A selects every line, so that Ctrl+C copies them all.
  INPUT selectAll[] = {key(VK_CONTROL),           key('A'),
                       key('A', KEYEVENTF_KEYUP), key('C'),
                       key('C', KEYEVENTF_KEYUP), key(VK_CONTROL, KEYEVENTF_KEYUP)};
  window.emptyClipboard();
  SendInput(6, selectAll, sizeof(INPUT));
  if (!waitFor([&] { return window.clipboard() == all; })) fail("Ctrl+A and Ctrl+C copied " + utf8(window.clipboard()));
  SetCursorPos(0, 0);
}

// The game in OUT_FOLDER (a stand-in that writes down what reached it), set
// through the Game menu, then F5: the build, the package into the game's data
// folder, and the game started on the map from its own folder, whose name has
// spaces and letters beyond ASCII.
void testInGame(const Window& window, const std::wstring& out, const std::wstring& appData) {
  const std::wstring folder = out + L"\\Game Folder \u00dcber Sp\u00e4t";
  const std::wstring program = folder + L"\\quake3.exe";
  if (GetFileAttributesW(program.c_str()) == INVALID_FILE_ATTRIBUTES) return;
  const std::wstring data = folder + L"\\baseq3";
  PostMessageW(window.form, WM_COMMAND, kSetGameCommand, 0);  // posted: it opens a modal dialog
  window.answerDialog(L"Choose the game's program", program);
  window.answerDialog(L"Choose one of the game's own .pk3 archives, in its data folder", data + L"\\pak0.pk3");
  window.expectLogLine(L"Game set: \"" + program + L"\", its data folder \"" + data + L"\" (kept in \"" + appData +
                       L"\\Cratewright\\settings.toml\").");
  SetForegroundWindow(window.form);
  INPUT f5[] = {key(VK_F5), key(VK_F5, KEYEVENTF_KEYUP)};
  SendInput(2, f5, sizeof(INPUT));
  window.expectLogLine(L"Installed same_bytes.pk3 into \"" + data + L"\".");
  window.expectLogLine(L"Starting the game in \"" + folder + L"\": \"" + program +
                       L"\" +set sv_pure 0 +devmap same_bytes");
  const std::filesystem::path record(folder + L"\\fake-game-record.txt");
  if (!waitFor([&] { return std::filesystem::exists(record); })) fail("the game did not start");
}

// The resources the window was built with.
void checkResources(const std::wstring& program, const std::filesystem::path& templateOut) {
  const HMODULE image =
      LoadLibraryExW(program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  if (image == nullptr) return fail("cannot load the program's resources");
  const HRSRC arena = FindResourceW(image, MAKEINTRESOURCEW(CW_ARENA_TEMPLATE), L"CUSTOM");
  if (arena == nullptr) {
    fail("no CUSTOM 101");
  } else {
    std::ofstream(templateOut, std::ios::binary)
        .write(static_cast<const char*>(LockResource(LoadResource(image, arena))),
               static_cast<std::streamsize>(SizeofResource(image, arena)));
  }
  BITMAP placeholder{};
  const auto bitmap = static_cast<HBITMAP>(
      LoadImageW(image, MAKEINTRESOURCEW(CW_PLACEHOLDER_PICTURE), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
  if (bitmap == nullptr || GetObjectW(bitmap, sizeof placeholder, &placeholder) == 0 || placeholder.bmWidth != 160 ||
      placeholder.bmHeight != 134) {
    fail("bitmap 101 is not the 160 x 134 placeholder");
  }
  if (FindResourceW(image, MAKEINTRESOURCEW(CW_PROGRAM_ICON), RT_GROUP_ICON) == nullptr) fail("no icon");
  if (FindResourceW(image, MAKEINTRESOURCEW(VS_VERSION_INFO), RT_VERSION) == nullptr) fail("no version record");
  FreeLibrary(image);
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc != 6 && argc != 7) {
    std::fprintf(stderr, "usage: drive_window WINDOW_EXE MAP SCREENSHOT PROJECT OUT_FOLDER [PICTURE]\n");
    return 2;
  }
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  const std::wstring program = wide(argv[1]);
  const std::wstring project = wide(argv[4]);
  const std::wstring out = wide(argv[5]);
  checkResources(program, out + L"\\template.bin");

  // The window keeps its settings here, not in the Wine user's own folder.
  const std::wstring appData = out + L"\\appdata";
  SetEnvironmentVariableW(L"APPDATA", appData.c_str());

  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process{};
  std::wstring commandLine = L"\"" + program + L"\"";
  if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &process)) {
    fail("cratewright.exe did not start");
    return 1;
  }
  Window window;
  if (!waitFor([&] { return (window.form = FindWindowW(kWindowClass, nullptr)) != nullptr; })) {
    fail("no window");
    TerminateProcess(process.hProcess, 1);
    return 1;
  }
  window.expectLogLine(std::wstring(114, L'-'));
  checkStart(window);
  checkLook(window);

  // A whole build: map, screenshot, arena script, CMP9, Make PK3.
  window.answer(L"Set your BSP file", wide(argv[2]), kBSP_Pick);
  window.expectLogLine(L"Work name: same_bytes");
  window.answer(L"Set your screenshot", wide(argv[3]), kSS_Pick);
  window.expectLogLine(L"Screenshot file set.");
  window.type(kMapdes, L"Same Bytes");
  window.click(kMake_Script);
  window.expectLogLine(L"Constructed arena script.");
  window.click(kOption1 + 8);
  window.click(kBuild_OK);
  window.expectLogLines(L"same_bytes.pk3 Done.", 1);
  if (argc == 7) {
    std::this_thread::sleep_for(std::chrono::milliseconds(500));  // drawn
    savePicture(window.form, wide(argv[6]));
  }

  checkLogUnderPointer(window, process.dwProcessId);

  // A project saved, the fields changed, the project opened: what it holds comes back.
  window.answer(L"Save your project", project, kSAve_P);
  window.expectLogLine(L"Project saved: " + project);
  window.type(kMapdes, L"Changed");
  window.click(kOption1);
  window.answer(L"Open your project", project, kOpen_P);
  window.expectLogLine(L"Project opened: " + project);
  if (window.textOf(kMapdes) != L"Same Bytes") fail("Open Project did not bring the description back");
  if (SendMessageW(window.control(kOption1 + 8), BM_GETCHECK, 0, 0) != BST_CHECKED) {
    fail("Open Project did not tick CMP9 again");
  }
  if (window.textOf(kAr_Edit).find(L"longname \"Same Bytes\"\r\n") == std::wstring::npos) {
    fail("the arena editor lost its script: " + utf8(window.textOf(kAr_Edit)));
  }
  if (window.copied(kCopyCommand) != L"Project opened: " + project) fail("Copy did not copy the newest line");

  // Again, replacing what the first build staged, with the map's custom files.
  window.click(kOverW);
  window.click(kPack_Custom);
  window.click(kBuild_OK);
  window.expectLogLines(L"same_bytes.pk3 Done.", 2);
  std::ofstream(std::filesystem::path(out + L"\\log.txt"), std::ios::binary) << utf8(window.log()) << "\n";
  const std::wstring package = program.substr(0, program.rfind(L'\\')) + L"\\PK3\\same_bytes.pk3";
  if (!CopyFileW(package.c_str(), (out + L"\\built.pk3").c_str(), FALSE)) fail("no package to copy");

  // A screenshot Windows cannot show is named in words, then the picture is chosen again.
  const std::wstring notes = out + L"\\notes.jpg";
  std::ofstream(std::filesystem::path(notes), std::ios::binary) << "some notes\n";
  const int picks = window.linesOf(L"Screenshot file set.");
  window.answer(L"Set your screenshot", notes, kSS_Pick);
  window.expectLogLine(L"Could not show the screenshot \"" + notes +
                       L"\": it is a text file, which Windows cannot show as a picture.");
  window.answer(L"Set your screenshot", wide(argv[3]), kSS_Pick);
  window.expectLogLines(L"Screenshot file set.", picks + 2);

  testInGame(window, out, appData);

  // Exit while a build runs: the build stops at a safe point, or ends, and then the program.
  window.click(kBuild_OK);
  window.click(kClose_PK3);
  if (WaitForSingleObject(process.hProcess, 60000) != WAIT_OBJECT_0) {
    fail("Exit did not end the program");
    TerminateProcess(process.hProcess, 1);
  }
  DWORD exitCode = 1;
  GetExitCodeProcess(process.hProcess, &exitCode);
  if (exitCode != 0) fail("the program ended with " + std::to_string(exitCode));
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return failures == 0 ? 0 : 1;
}

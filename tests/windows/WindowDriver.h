#pragma once

// What the programs that drive cratewright.exe from outside share: failures
// told as they happen, waits with a limit, and the window seen through its
// controls and its log.
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>

#include "io/WindowsText.h"
#include "winshell/ControlIds.h"

inline int failures = 0;

inline void fail(const std::string& what) {
  std::printf("FAIL %s\n", what.c_str());
  std::fflush(stdout);
  ++failures;
}

inline std::string utf8(const std::wstring& text) {
  return utf8Text(text);
}

inline std::wstring wide(const char* text) {
  return wideText(text);
}

// Waits up to a minute for the condition; false when it never came.
inline bool waitFor(const std::function<bool()>& condition) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < end) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

struct Window {
  HWND form = nullptr;

  HWND control(int id) const { return GetDlgItem(form, id); }

  // A click as the mouse gives it; posted, since a click may open a modal dialog.
  void click(int id) const { PostMessageW(control(id), BM_CLICK, 0, 0); }

  void type(int id, const wchar_t* text) const {
    SendMessageW(control(id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
  }

  std::wstring textOf(int id) const {
    wchar_t text[512] = {};
    SendMessageW(control(id), WM_GETTEXT, 512, reinterpret_cast<LPARAM>(text));
    return text;
  }

  // The log as the window's context menu copies it.
  std::wstring copied(int command) const {
    DWORD_PTR result = 0;
    SendMessageTimeoutW(form, WM_COMMAND, static_cast<WPARAM>(command), 0, SMTO_NORMAL, 10000, &result);
    return clipboard();
  }
  void emptyClipboard() const {
    if (!OpenClipboard(nullptr)) return;
    EmptyClipboard();
    CloseClipboard();
  }
  std::wstring clipboard() const {
    std::wstring text;
    if (!OpenClipboard(nullptr)) return text;
    if (const HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
      text = static_cast<const wchar_t*>(GlobalLock(data));
      GlobalUnlock(data);
    }
    CloseClipboard();
    return text;
  }
  std::wstring log() const { return copied(kCopyAllCommand); }
  // How many lines of the log are this one.
  int linesOf(const std::wstring& line) const {
    const std::wstring text = L"\r\n" + log() + L"\r\n";
    const std::wstring whole = L"\r\n" + line + L"\r\n";
    int count = 0;
    for (std::size_t at = text.find(whole); at != std::wstring::npos; at = text.find(whole, at + 1)) ++count;
    return count;
  }

  // Clicks the button, and answers the file dialog it opens.
  void answer(const wchar_t* title, const std::wstring& path, int button) const {
    click(button);
    answerDialog(title, path);
  }
  // Answers the file dialog of this title with a path, as typed into its name box.
  void answerDialog(const wchar_t* title, const std::wstring& path) const {
    HWND dialog = nullptr;
    if (!waitFor([&] { return (dialog = FindWindowW(L"#32770", title)) != nullptr; })) {
      return fail("no dialog titled " + utf8(title));
    }
    HWND name = GetDlgItem(dialog, 0x47c);  // the name box of the Explorer-style dialog
    if (name == nullptr) name = GetDlgItem(dialog, 0x480);
    if (name == nullptr) return fail("no file name box in " + utf8(title));
    SendMessageW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()));
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
    if (!waitFor([&] { return !IsWindow(dialog); })) fail(utf8(title) + " did not close");
  }

  void expectLogLines(const std::wstring& line, int count) const {
    if (!waitFor([&] { return linesOf(line) >= count; })) {
      fail("the log never showed " + utf8(line) + " " + std::to_string(count) + " times");
    }
  }
  void expectLogLine(const std::wstring& line) const { expectLogLines(line, 1); }
};

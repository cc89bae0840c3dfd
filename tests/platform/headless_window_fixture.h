/*
 * Registers two window classes for each test, makes windows of them and lets the test read back
 * the messages they got. Messages reach Procedure, which logs them, then asks the test's answer
 * function, and falls back to DefWindowProcW when that gives nothing. A window procedure has no
 * test object to reach, so the log and the answer are static and outlive a test; SetUp therefore
 * resets both. The windows made are remembered per test and destroyed in TearDown.
 */
#pragma once

// A fixture for headless top-level windows: one class whose procedure records every message and
// lets a test answer some of them before DefWindowProcW does.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/win32/headless_windows.h"
#include "platform/win32/top_level_window_api.h"
#include "platform/win32/window_geometry_api.h"
#include "platform/win32/window_style_api.h"

namespace test {

// The parameters are kept as raw values, so a pointer in lparam may be dead by the time a test
// reads it.
struct SeenMessage {
  HWND window;
  UINT message;
  WPARAM wparam;
  LPARAM lparam;
};

class HeadlessWindowTest : public testing::Test {
 protected:
  using Answer = std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)>;

  static std::vector<SeenMessage>& Seen() {
    static std::vector<SeenMessage> seen;
    return seen;
  }
  // An empty function leaves every message to the default; a set one does so for a message by
  // returning nullopt.
  static Answer& Answers() {
    static Answer answer;
    return answer;
  }

  static LRESULT Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    // Logged before it is answered, so a message stands ahead of those sent while it is being
    // handled.
    Seen().push_back({window, message, wparam, lparam});
    if (Answers()) {
      if (std::optional<LRESULT> answer = Answers()(window, message, wparam, lparam))
        return *answer;
    }
    return DefWindowProcW(window, message, wparam, lparam);
  }

  void SetUp() override {
    UseHeadlessWindows(true);
    Seen().clear();
    Answers() = nullptr;
    RegisterWindowClass(L"HeadlessTest", 0);
    RegisterWindowClass(L"HeadlessDoubleClickTest", CS_DBLCLKS);
  }

  void TearDown() override {
    // Destroying windows sends them more messages, and an answer may refer to locals of the test
    // body, which has ended by now.
    Answers() = nullptr;
    // A test may have destroyed a window itself, or its owner and the window with it.
    for (HWND window : made_)
      if (IsWindow(window))
        DestroyWindow(window);
    // A class cannot be unregistered while it still has windows, so this follows their
    // destruction.
    UnregisterClassW(L"HeadlessTest", nullptr);
    UnregisterClassW(L"HeadlessDoubleClickTest", nullptr);
    SetHeadlessMonitors({});
  }

  static void RegisterWindowClass(const wchar_t* name, UINT style) {
    WNDCLASSEXW window_class{};
    window_class.cbSize = sizeof(window_class);
    window_class.style = style;
    window_class.lpfnWndProc = Procedure;
    window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    window_class.lpszClassName = name;
    RegisterClassExW(&window_class);
  }

  // The rectangle gives edges while CreateWindowExW takes a size: the default becomes 400 by 300
  // at 100, 100.
  HWND Make(DWORD style = 0,
            RECT rect = {100, 100, 500, 400},
            HWND owner = nullptr,
            const wchar_t* class_name = L"HeadlessTest",
            DWORD ex_style = 0) {
    HWND window = CreateWindowExW(ex_style, class_name, L"title", style, rect.left, rect.top,
                                  rect.right - rect.left, rect.bottom - rect.top, owner, nullptr,
                                  nullptr, nullptr);
    made_.push_back(window);
    return window;
  }

  // The ids seen, in order, of the messages among `wanted` (all when empty).
  static std::vector<UINT> Ids(const std::vector<UINT>& wanted = {}) {
    std::vector<UINT> ids;
    for (const SeenMessage& seen : Seen()) {
      if (wanted.empty() || std::find(wanted.begin(), wanted.end(), seen.message) != wanted.end())
        ids.push_back(seen.message);
    }
    return ids;
  }

  // Searches from the newest message back and returns a copy, or nullopt when there was none.
  static std::optional<SeenMessage> Last(UINT message) {
    for (auto it = Seen().rbegin(); it != Seen().rend(); ++it) {
      if (it->message == message)
        return *it;
    }
    return std::nullopt;
  }

  // Dispatches what the queue holds; WM_PAINT ends once DefWindowProcW validates.
  static void Pump() {
    MSG message;
    // The bound ends the loop when an answer swallows WM_PAINT without validating, since the
    // message would then come back forever.
    for (int i = 0; i < 1000 && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE); ++i)
      DispatchMessageW(&message);
  }

 private:
  std::vector<HWND> made_;
};

}  // namespace test

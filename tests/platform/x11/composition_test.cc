// Text composed through the display's input method: a dead key and a letter become one
// character, and the composition point reaches the window's input context.

#include <gtest/gtest.h>

#include <vector>

#include "platform/win32/imm_api.h"
#include "platform/win32/input_api.h"
#include "platform/win32/sync_api.h"
#include "platform/win32/top_level_back_end.h"
#include "platform/win32/top_level_window_api.h"
#include "platform/win32/window_state.h"
#include "platform/win32/window_style_api.h"
#include "platform/win32/window_table.h"

// Last: Xlib's macros (None, Bool, Status) break the headers above.
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace {

thread_local std::vector<WPARAM> characters;

LRESULT Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_CHAR)
    characters.push_back(wparam);
  return DefWindowProcW(window, message, wparam, lparam);
}

Window XId(HWND window) {
  return static_cast<Window>(reinterpret_cast<uintptr_t>(window));
}

class CompositionTest : public testing::Test {
 protected:
  void SetUp() override {
    characters.clear();
    input_ = XOpenDisplay(nullptr);
    if (!input_ || !DisplayAvailable())
      GTEST_SKIP() << "no display";
    // A spare key becomes a dead acute before the window's input context reads the keyboard.
    int low = 0, high = 0;
    XDisplayKeycodes(input_, &low, &high);
    dead_key_ = static_cast<KeyCode>(high);
    KeySym dead = XK_dead_acute;
    XChangeKeyboardMapping(input_, dead_key_, 1, &dead, 1);
    XSync(input_, False);
    WNDCLASSEXW window_class{};
    window_class.cbSize = sizeof(window_class);
    window_class.lpfnWndProc = Procedure;
    window_class.lpszClassName = L"CompositionTest";
    RegisterClassExW(&window_class);
    window_ = CreateWindowExW(0, L"CompositionTest", L"composition", WS_POPUP, 500, 300, 200, 100,
                              nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window_, nullptr);
    ShowWindow(window_, SW_SHOW);
    std::optional<WindowTable::Entry> entry = WindowTable::Get().Find(window_);
    ASSERT_TRUE(entry && entry->state && entry->state->back_end);
    entry->state->back_end->Activate();
  }

  void TearDown() override {
    if (window_)
      DestroyWindow(window_);
    if (!input_)
      return;
    KeySym nothing = NoSymbol;
    XChangeKeyboardMapping(input_, dead_key_, 1, &nothing, 1);
    XCloseDisplay(input_);
  }

  // Sent to the window as the server would deliver the key, focus or not.
  void Press(KeyCode code) {
    XEvent event{};
    event.xkey.window = XId(window_);
    event.xkey.root = DefaultRootWindow(input_);
    event.xkey.same_screen = True;
    event.xkey.keycode = code;
    event.xkey.time = time_ += 10;
    for (int type : {KeyPress, KeyRelease}) {
      event.type = type;
      XSendEvent(input_, XId(window_), False, KeyPressMask | KeyReleaseMask, &event);
    }
    XSync(input_, False);
  }

  bool WaitForCharacters(size_t count) {
    for (int round = 0; round < 50 && characters.size() < count; ++round) {
      MSG message;
      while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&message);
      MsgWaitForMultipleObjectsEx(0, nullptr, 100, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    }
    return characters.size() >= count;
  }

  Display* input_ = nullptr;
  HWND window_ = nullptr;
  KeyCode dead_key_ = 0;
  Time time_ = 1000;
};

TEST_F(CompositionTest, ADeadKeyAndALetterArriveAsOneCharacter) {
  Press(dead_key_);
  Press(XKeysymToKeycode(input_, XK_e));
  Press(XKeysymToKeycode(input_, XK_x));
  ASSERT_TRUE(WaitForCharacters(2));
  EXPECT_EQ(characters, (std::vector<WPARAM>{0xE9, 'x'}));
}

TEST_F(CompositionTest, TheCompositionPointIsTakenForAnyInputStyle) {
  HIMC context = ImmGetContext(window_);
  ASSERT_NE(context, nullptr);
  COMPOSITIONFORM form{CFS_POINT, {40, 20}, {}};
  EXPECT_TRUE(ImmSetCompositionWindow(context, &form));
  form.ptCurrentPos = {-100000, 100000};  // beyond what the display's coordinates hold
  EXPECT_TRUE(ImmSetCompositionWindow(context, &form));
  EXPECT_TRUE(ImmReleaseContext(window_, context));
  // The window still takes text.
  Press(XKeysymToKeycode(input_, XK_x));
  ASSERT_TRUE(WaitForCharacters(1));
}

}  // namespace

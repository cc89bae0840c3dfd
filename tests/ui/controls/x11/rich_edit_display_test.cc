// Skin-built text entries in real display windows: keys typed on the display's keyboard become
// their text, and text copied in one window is pasted in another through the display's
// clipboard. The keyboard and the clipboard are the display's own, so these run alone.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/win32/clock.h"
#include "platform/win32/top_level_back_end.h"
#include "platform/win32/window_state.h"
#include "platform/win32/window_table.h"
#include "tests/platform/gdiplus/test_fonts.h"
#include "tests/ui/framework/headless_window_fixture.h"
#include "ui/controls/control_factory.h"
#include "ui/controls/rich_edit.h"
#include "ui/core/global_manager.h"
#include "ui/framework/window_builder.h"
#include "ui/render/render_factory_gdiplus.h"

// Last: Xlib's macros (None, Bool, Status) break the headers above.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

constexpr DWORD kPatienceMilliseconds = 5000;

class RichEditDisplayTest : public testing::Test {
 protected:
  void SetUp() override {
    keyboard_ = XOpenDisplay(nullptr);
    int event = 0, error = 0, major = 0, minor = 0;
    if (!keyboard_ || !DisplayAvailable() ||
        !XTestQueryExtension(keyboard_, &event, &error, &major, &minor))
      GTEST_SKIP() << "no display with XTest";
    ASSERT_TRUE(test_fonts::UseTestFonts());
    ASSERT_NE(ui::GlobalManager::AddFont(L"test", L"DejaVu Sans", 14, false, false, false, false),
              nullptr);
    ui::GlobalManager::AddTextColor(L"white", 0xFFFFFFFF);
    ui::GlobalManager::AddTextColor(L"ink", 0xFF000000);
    ui::GlobalManager::SetRenderFactory(std::make_unique<ui::RenderFactory_GdiPlus>());
    ui::RegisterStandardControls();
  }

  void TearDown() override {
    for (auto& window : windows_) {
      if (window->GetHWND() && IsWindow(window->GetHWND()))
        DestroyWindow(window->GetHWND());
    }
    windows_.clear();
    Pump();
    ui::GlobalManager::RemoveAllFonts();
    ui::GlobalManager::RemoveAllTextColors();
    ui::GlobalManager::SetRenderFactory(nullptr);
    if (keyboard_)
      XCloseDisplay(keyboard_);
  }

  // A display window at `left`, 100 across, whose skin holds one text entry.
  ui::RichEdit* Build(int left) {
    windows_.push_back(std::make_unique<test::NotingWindow>());
    test::NotingWindow* window = windows_.back().get();
    EXPECT_NE(window->Make({left, 200, left + 240, 260}), nullptr);
    const std::wstring skin =
        L"<Window><Box bkcolor=\"white\"><RichEdit name=\"edit\" float=\"true\" margin=\"10,10\" "
        L"width=\"200\" height=\"30\" font=\"test\" normaltextcolor=\"ink\" "
        L"multiline=\"false\"/></Box></Window>";
    ui::WindowBuilder builder;
    ui::Control* built = builder.Create(skin, nullptr, window, nullptr, nullptr);
    EXPECT_NE(built, nullptr);
    EXPECT_TRUE(window->AttachRoot(built));
    auto* edit = dynamic_cast<ui::RichEdit*>(window->FindControlByName(L"edit"));
    EXPECT_NE(edit, nullptr);
    Pump();
    return edit;
  }

  // The display's keyboard focus to the window, and the framework's to its entry.
  void Focus(ui::RichEdit* edit) {
    HWND window = edit->GetWindow()->GetHWND();
    std::optional<WindowTable::Entry> entry = WindowTable::Get().Find(window);
    ASSERT_TRUE(entry && entry->state && entry->state->back_end);
    entry->state->back_end->Activate();
    ASSERT_TRUE(RunUntil([window] { return GetFocus() == window; }));
    edit->GetWindow()->SetFocus(edit);
    Pump();
  }

  // The whole chord in one batch, as a fast typist gives it: the handlers see each key with the
  // key state of its own message.
  void Tap(ui::RichEdit* edit, KeySym keysym, bool control = false) {
    auto* window = static_cast<test::NotingWindow*>(edit->GetWindow());
    KeyCode control_key = XKeysymToKeycode(keyboard_, XK_Control_L);
    KeyCode key = XKeysymToKeycode(keyboard_, keysym);
    size_t releases = window->Count(WM_KEYUP);
    if (control)
      XTestFakeKeyEvent(keyboard_, control_key, True, CurrentTime);
    XTestFakeKeyEvent(keyboard_, key, True, CurrentTime);
    XTestFakeKeyEvent(keyboard_, key, False, CurrentTime);
    if (control)
      XTestFakeKeyEvent(keyboard_, control_key, False, CurrentTime);
    XSync(keyboard_, False);
    size_t expected = releases + (control ? 2 : 1);
    ASSERT_TRUE(RunUntil([&] { return window->Count(WM_KEYUP) >= expected; }));
  }

  static void Pump() {
    MSG message{};
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }

  // Runs the windows' messages until `done` holds; false when it never does.
  static bool RunUntil(const std::function<bool()>& done) {
    DWORD start = GetTickCount();
    while (GetTickCount() - start < kPatienceMilliseconds) {
      Pump();
      if (done())
        return true;
      MsgWaitForMultipleObjectsEx(0, nullptr, 20, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    }
    return false;
  }

  Display* keyboard_ = nullptr;
  std::vector<std::unique_ptr<test::NotingWindow>> windows_;
};

TEST_F(RichEditDisplayTest, KeysTypedOnTheDisplayBecomeTheText) {
  ui::RichEdit* edit = Build(200);
  Focus(edit);
  for (KeySym key : {XK_h, XK_i, XK_space, XK_7})
    Tap(edit, key);
  EXPECT_TRUE(RunUntil([edit] { return edit->GetUTF8Text() == "hi 7"; })) << edit->GetUTF8Text();
  Tap(edit, XK_BackSpace);
  EXPECT_TRUE(RunUntil([edit] { return edit->GetUTF8Text() == "hi "; })) << edit->GetUTF8Text();
}

TEST_F(RichEditDisplayTest, TextCopiedInOneWindowIsPastedInAnother) {
  ui::RichEdit* source = Build(200);
  ui::RichEdit* target = Build(600);
  source->SetUTF8Text("copied \xC3\xA9");
  Focus(source);
  Tap(source, XK_a, true);
  Tap(source, XK_c, true);
  // The copy took the display's clipboard.
  EXPECT_NE(XGetSelectionOwner(keyboard_, XInternAtom(keyboard_, "CLIPBOARD", False)),
            static_cast<Window>(None));
  Focus(target);
  Tap(target, XK_v, true);
  EXPECT_TRUE(RunUntil([target] { return target->GetUTF8Text() == "copied \xC3\xA9"; }))
      << target->GetUTF8Text();
}

}  // namespace

// The pre-download's question before it starts and the popup above its panel: their figures,
// the Arabic rows, each way of answering, and where the popup sits.

#include "windows/pre_dlc_form.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/win32/input_api.h"
#include "platform/win32/top_level_window_api.h"
#include "platform/win32/window_geometry_api.h"
#include "platform/win32/window_input.h"
#include "tests/windows/setup_fixture.h"
#include "ui/framework/box.h"
#include "ui/framework/event_args.h"
#include "windows/pre_dlc_popup_form.h"

namespace {

// Opens the pre-download question on the UI thread and notes each result the opener's callback
// receives, together with the thread it came on. The figures shown come from data_ and from the
// faked free space, so a test sets both before it calls Open. form_ holds the form opened last and
// is not cleared when that form closes; code that runs after an answer therefore checks the window
// handle first.
class PreDlcFormTest : public setup_test::SetupWindowTest {
 protected:
  // The language and the size that the tests write go back to 0 before the base class takes its
  // windows down.
  void TearDown() override {
    data_.settings.languageType = 0;
    data_.predownload_size = 0;
    SetupWindowTest::TearDown();
  }

  void Open() {
    ui_.RunSync([this] {
      form_ = PreDlcForm::Open([this](int result) {
        results_.push_back(result);
        // Joined with the earlier value, so one call on a wrong thread keeps the flag false
        // through every later answer.
        on_ui_thread_ = on_ui_thread_ && ThreadRegistry::CurrentThreadId() == kThreadUI;
      });
    });
    ASSERT_NE(form_, nullptr);
  }

  // A label that is not found gives the same empty text as a label without text.
  std::wstring LabelText(const wchar_t* name) {
    std::wstring text;
    ui_.RunSync([&] {
      if (auto* label = dynamic_cast<ui::Label*>(form_->FindControlByName(name)))
        text = label->GetText();
    });
    return text;
  }

  bool OwnerEnabled() {
    bool enabled = false;
    ui_.RunSync([&] { enabled = IsWindowEnabled(main_window_->GetHWND()); });
    return enabled;
  }

  // Ends the dialog without answering it. The window may already be gone, hence the check.
  void CloseAndForget() {
    ui_.RunSync([this] {
      if (IsWindow(form_->GetHWND()))
        DestroyWindow(form_->GetHWND());
    });
  }

  PreDlcForm* form_ = nullptr;
  std::vector<int> results_;
  bool on_ui_thread_ = true;
};

TEST_F(PreDlcFormTest, TheSizeOfThePreDownloadAndTheFreeSpaceShowAsByteSizes) {
  // The number is padded to five characters with two decimals: 1610612736 / 2^30 = 1.5 gives "
  // 1.50G", while 500.00 needs no padding. The unit is chosen before rounding, so 1048575, one
  // byte short of a megabyte, stays in KB and rounds up to 1024.00.
  struct Case {
    long long size;
    long long free_bytes;
    const wchar_t* size_text;
    const wchar_t* space_text;
  } cases[] = {
      {1610612736, 5LL << 30, L" 1.50G", L" 5.00G"},
      {500LL << 20, 3LL << 20, L"500.00M", L" 3.00M"},
      {512, 1536, L" 0.50KB", L" 1.50KB"},
      {1048576, 1048575, L" 1.00M", L"1024.00KB"},
      // A drive that cannot be asked leaves its text empty; the dialog still opens.
      {1048576, -1, L" 1.00M", L""},
      // A size below zero is no size.
      {-7, 0, L" 0.00KB", L" 0.00KB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    data_.predownload_size = c.size;
    setup_test::g_free_bytes = c.free_bytes;
    Open();
    EXPECT_FALSE(OwnerEnabled());
    EXPECT_EQ(LabelText(L"text_size_value"), c.size_text);
    EXPECT_EQ(LabelText(L"text_space_value"), c.space_text);
    // The owner must be enabled again as soon as OnCancel returns; nothing is flushed in between.
    ui_.RunSync([this] { form_->OnCancel(); });
    EXPECT_TRUE(OwnerEnabled());
  }
}

TEST_F(PreDlcFormTest, InArabicEachValueStandsBeforeItsTitleInARightAlignedRow) {
  // 13 is the Arabic case and 0 the contrast. The language is set before Open, since the rows are
  // looked at just as the form opened them.
  for (int language : {0, 13}) {
    SCOPED_TRACE(language);
    data_.settings.languageType = language;
    Open();
    ui_.RunSync([&] {
      for (auto [row, first] :
           {std::pair{L"size_box", L"text_size_value"}, {L"space_box", L"text_space_value"}}) {
        auto* box = dynamic_cast<ui::Box*>(form_->FindControlByName(row));
        ASSERT_NE(box, nullptr);
        ASSERT_EQ(box->GetCount(), 2);
        // One comparison serves both languages: the value must come first for 13 and must not come
        // first for 0.
        EXPECT_EQ(box->GetItemAt(0)->GetName() == first, language == 13) << row;
        EXPECT_EQ(box->GetHorAlignType(), language == 13 ? ui::kHorAlignRight : ui::kHorAlignLeft);
      }
    });
    CloseAndForget();
  }
}

TEST_F(PreDlcFormTest, EachWayOfAnsweringReachesTheOpenerOnceOnTheUiThread) {
  auto click = [](const wchar_t* name) {
    return [name](PreDlcForm* f) { f->FindControlByName(name)->SendEvent(ui::kEventClick); };
  };
  // Confirm and Enter give 1; every way of backing out gives 0.
  struct Case {
    const char* way;
    std::function<void(PreDlcForm*)> answer;
    int result;
  } cases[] = {
      {"confirm", click(L"btn_confirm"), 1},
      {"cancel", click(L"btn_cancel"), 0},
      {"close button", click(L"btn_close"), 0},
      {"enter", [](PreDlcForm* f) { DeliverKeyInput(f->GetHWND(), {VK_RETURN}); }, 1},
      {"escape", [](PreDlcForm* f) { DeliverKeyInput(f->GetHWND(), {VK_ESCAPE}); }, 0},
      {"system close", [](PreDlcForm* f) { DeliverCloseRequest(f->GetHWND()); }, 0},
  };
  for (const Case& c : cases) {
    results_.clear();
    Open();
    // Kept apart from form_, because after an answer the handle can still be tested with IsWindow
    // when the form can no longer be used.
    HWND window = form_->GetHWND();
    // Asked again while the window goes, as a double press would: one answer only.
    ui_.RunSync([&] { c.answer(form_); });
    // Each RunSync waits its turn on the UI thread, which lets the work posted by the closing run
    // until the first answer is in.
    for (size_t seen = 0; seen < 1;)
      ui_.RunSync([&] { seen = results_.size(); });
    ui_.RunSync([&] {
      if (IsWindow(window))
        c.answer(form_);
    });
    // The second flush runs what the first one's tasks posted, so a late second answer would be in
    // results_ before the comparison.
    ui_.Flush();
    ui_.Flush();
    EXPECT_EQ(results_, std::vector<int>{c.result}) << c.way;
    EXPECT_TRUE(OwnerEnabled()) << c.way;
    ui_.RunSync([&] {
      if (IsWindow(window))
        DestroyWindow(window);
    });
  }
  EXPECT_TRUE(on_ui_thread_);
}

TEST_F(PreDlcFormTest, NothingOpensWithoutAMainWindow) {
  HWND main = data_.main_window;
  // One handle is null and the other is a value that names no window, so a plain null check in
  // Open would not pass both.
  for (HWND missing : {static_cast<HWND>(nullptr), reinterpret_cast<HWND>(0x7654321)}) {
    data_.main_window = missing;
    ui_.RunSync(
        [this] { EXPECT_EQ(PreDlcForm::Open([this](int r) { results_.push_back(r); }), nullptr); });
    ui_.RunSync([] { EXPECT_EQ(FindWindowW(L"PreDlcForm", nullptr), nullptr); });
  }
  // Put back before the fixture is used again; the loop has overwritten the real handle twice.
  data_.main_window = main;
  ui_.Flush();
  EXPECT_TRUE(results_.empty());
  EXPECT_TRUE(OwnerEnabled());
}

// The launcher's main window as the popup finds it: by its window class.
class LauncherStandIn : public ui::Window {
 public:
  std::wstring GetWindowClassName() const override { return L"Launcher"; }
};

class PreDlcPopupTest : public setup_test::SetupWindowTest {
 protected:
  void TearDown() override {
    ui_.RunSync([this] {
      if (launcher_ && IsWindow(launcher_->GetHWND()))
        DestroyWindow(launcher_->GetHWND());
      // The window goes first and the object after it. Deleting null is harmless when a test made
      // no launcher or has already removed it.
      delete launcher_;
    });
    SetupWindowTest::TearDown();
  }

  // The launcher stand-in at rect, with or without its shadow.
  void MakeLauncher(RECT rect, bool shadow) {
    // The shadow is chosen before the window is created. The move afterwards gives the window
    // exactly the rectangle from which the tests work out their expected edges.
    ui_.RunSync([&] {
      launcher_ = new LauncherStandIn;
      launcher_->GetShadow().SetAttached(shadow);
      HWND window = launcher_->Create(nullptr, L"Launcher", WS_POPUP | WS_VISIBLE, 0, false, rect);
      launcher_->AttachWindow(window);
      ::MoveWindow(window, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                   FALSE);
    });
  }

  // Opens a popup over the stand-in; its window rectangle, or an empty one when none opened.
  RECT PlacePopup(RECT anchor) {
    RECT placed{};
    ui_.RunSync([&] {
      auto* popup = new PreDlcPopupForm;
      // On failure the popup is still the caller's to delete, and placed stays all zero.
      if (!popup->PlaceBesideMainWindow(anchor, L"( 1.00KB/ 4.00KB)", L"00:01:02", L" 2.00M/S")) {
        delete popup;
        return;
      }
      popup_ = popup;
      GetWindowRect(popup->GetHWND(), &placed);
    });
    return placed;
  }

  std::wstring PopupText(const wchar_t* name) {
    std::wstring text;
    ui_.RunSync([&] {
      if (auto* label = dynamic_cast<ui::Label*>(popup_->FindControlByName(name)))
        text = label->GetText();
    });
    return text;
  }

  LauncherStandIn* launcher_ = nullptr;
  PreDlcPopupForm* popup_ = nullptr;
};

TEST_F(PreDlcPopupTest, ThePopupSitsAboveTheAnchorAtTheMainWindowsRightEdgeAndNeverOffScreen) {
  // The anchor counts from the main window's corner, and 5 pixels stay free. "Beside" ends at
  // right 1440 - 5 = 1435 and bottom 50 + 580 - 5 = 625. In the second case right would be 295,
  // less than the popup's width, so left is held at 0. In the third, bottom would be 20 + 100 - 5
  // = 115, less than its height, so top is held at 0.
  struct Case {
    const char* what;
    RECT main;
    RECT anchor;
    bool at_left_edge;  // of the screen, where it would start left of it
    bool at_top_edge;   // of the screen, where it would start above it
  } cases[] = {
      {"beside", {100, 50, 1440, 800}, {970, 580, 1288, 630}, false, false},
      {"right edge near the screen's left", {-1000, 50, 300, 800}, {0, 580, 10, 600}, true, false},
      {"anchor above the screen's top", {100, 20, 1440, 770}, {970, 100, 1288, 150}, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MakeLauncher(c.main, false);
    RECT placed = PlacePopup(c.anchor);
    ASSERT_NE(popup_, nullptr);
    // Its own size, as its skin lays it out.
    EXPECT_GT(placed.right - placed.left, 300);
    EXPECT_GT(placed.bottom - placed.top, 150);
    if (c.at_left_edge)
      EXPECT_EQ(placed.left, 0);
    else
      EXPECT_EQ(placed.right, c.main.right - 5);
    if (c.at_top_edge)
      EXPECT_EQ(placed.top, 0);
    else
      EXPECT_EQ(placed.bottom, c.main.top + c.anchor.top - 5);
    // Both pointers are cleared so that the next pass's null check speaks of its own popup and
    // TearDown does not delete the launcher twice.
    ui_.RunSync([this] {
      DestroyWindow(popup_->GetHWND());
      popup_ = nullptr;
      DestroyWindow(launcher_->GetHWND());
      delete launcher_;
      launcher_ = nullptr;
    });
  }
}

TEST_F(PreDlcPopupTest, TheMainWindowsShadowIsNotPartOfItsEdge) {
  MakeLauncher({100, 50, 1440, 800}, true);
  RECT padding{};
  ui_.RunSync([&] { padding = launcher_->GetShadowPadding(); });
  // With no padding the expectations below would equal those of a window without a shadow and
  // prove nothing.
  ASSERT_GT(padding.right, 0);
  RECT placed = PlacePopup({970, 580, 1288, 630});
  EXPECT_EQ(placed.right, 1440 - padding.right - 5);
  // The anchor counts from inside the shadow, so the top padding is added here while the right
  // padding is taken off above.
  EXPECT_EQ(placed.bottom, 50 + padding.top + 580 - 5);
}

TEST_F(PreDlcPopupTest, ThePopupShowsTheFiguresItWasGivenAndTheirUpdates) {
  MakeLauncher({100, 50, 1440, 800}, false);
  PlacePopup({970, 580, 1288, 630});
  ASSERT_NE(popup_, nullptr);
  EXPECT_EQ(PopupText(L"text_dlc_size"), L"( 1.00KB/ 4.00KB)");
  EXPECT_EQ(PopupText(L"text_dlc_time"), L"00:01:02");
  EXPECT_EQ(PopupText(L"text_dlc_speed"), L" 2.00M/S");
  // Ready-made texts go in and must come out unchanged; the popup does no formatting of its own.
  ui_.RunSync([this] { popup_->SetTimeAndSpeed(L"--:--:--", L"0KB/S"); });
  EXPECT_EQ(PopupText(L"text_dlc_time"), L"--:--:--");
  EXPECT_EQ(PopupText(L"text_dlc_speed"), L"0KB/S");
}

TEST_F(PreDlcPopupTest, WithoutTheLaunchersWindowNoPopupIsMade) {
  EXPECT_EQ(PlacePopup({0, 0, 10, 10}).right, 0);
  ui_.RunSync([] { EXPECT_EQ(FindWindowW(L"PreDlcPopupForm", nullptr), nullptr); });
}

}  // namespace

/*
 * Checks how the install folder is named, how byte counts are written and what the install path
 * dialog does from its opening to its result. The two plain tests call the text functions
 * directly; the others use a fixture that opens the dialog on the UI thread, presses its buttons
 * and answers a scripted folder picker held on a runner's thread. The free bytes are a global that
 * must be set before the dialog opens or a folder is picked, because the dialog asks for them
 * then. Its result comes back through the callback given at the opening.
 */
#include "windows/setup_path_form.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "launcher/data/app_messages.h"
#include "platform/win32/input_api.h"
#include "platform/win32/window_geometry_api.h"
#include "platform/win32/window_input.h"
#include "tests/windows/setup_fixture.h"
#include "ui/framework/event_args.h"

namespace {

using launcher_windows::ByteSizeText;
using launcher_windows::InstallFolderFor;
using launcher_windows::SetupPathForm;

// The separator is taken from the parent's own style and added only if the parent does not already
// end in one: "D:\" and "/" get none, "D:\Games" gets a backslash and "/home/ann/Games" a slash.
TEST(InstallFolder, TheSubFolderFollowsTheChosenParentWithOneSeparator) {
  struct Case {
    const wchar_t* parent;
    const wchar_t* install;
  } cases[] = {
      {L"D:\\", L"D:\\Kestrelmoor Game"},
      {L"D:\\Games", L"D:\\Games\\Kestrelmoor Game"},
      {L"/", L"/Kestrelmoor Game"},
      {L"/home/ann/Games", L"/home/ann/Games/Kestrelmoor Game"},
      {L"/home/ann/Games/", L"/home/ann/Games/Kestrelmoor Game"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(InstallFolderFor(c.parent), c.install) << c.parent;
}

// The number is padded to at least five characters with two decimals. The unit follows from the
// bytes before rounding, so one byte less than 1M is 1023.999KB and prints as 1024.00KB. G is the
// largest unit, which is why 1ULL << 40 gives 1024.00G.
TEST(InstallFolder, ByteSizesUseTheirUnitWithFiveWideFigures) {
  struct Case {
    uint64_t bytes;
    const wchar_t* text;
  } cases[] = {
      {0, L" 0.00KB"},         {1536, L" 1.50KB"},      {(1ULL << 20) - 1, L"1024.00KB"},
      {1ULL << 20, L" 1.00M"}, {3ULL << 30, L" 3.00G"}, {1ULL << 40, L"1024.00G"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ByteSizeText(c.bytes), c.text) << c.bytes;
}

class SetupPathFormTest : public setup_test::SetupWindowTest {
 protected:
  // The base class's TearDown removes the picker and waits for the runners while picker_ still
  // exists, so no TearDown is needed here.
  void SetUp() override {
    SetupWindowTest::SetUp();
    data_.settings.gamePath = Wide(dir_.Join("Launcher/Kestrelmoor Game"));
    launcher_windows::SetFolderPickerForTesting(picker_.Picker());
  }

  // Widens byte by byte, which is exact only for ASCII text.
  static std::wstring Wide(const std::string& text) {
    return std::wstring(text.begin(), text.end());
  }

  void Open() {
    ui_.RunSync([this] {
      // The callback runs for each result of the dialog. The flag is combined with its old value,
      // so a single call on a wrong thread keeps it false for the rest of the test.
      form_ = SetupPathForm::Open(main_window_->GetHWND(), [this](int result) {
        results_.push_back(result);
        on_ui_thread_ = on_ui_thread_ && ThreadRegistry::CurrentThreadId() == kThreadUI;
      });
    });
    ASSERT_NE(form_, nullptr);
  }

  // A missing name or a control that is not a label gives an empty string.
  std::wstring LabelText(const wchar_t* name) {
    std::wstring text;
    ui_.RunSync([&] {
      if (auto* label = dynamic_cast<ui::Label*>(form_->FindControlByName(name)))
        text = label->GetText();
    });
    return text;
  }

  std::wstring FreeColour() {
    std::wstring colour;
    ui_.RunSync([&] {
      auto* label = dynamic_cast<ui::Label*>(form_->FindControlByName(L"lable_free_space"));
      colour = label->TextColourName(ui::kControlStateNormal);
    });
    return colour;
  }

  void Click(const wchar_t* name) {
    ui_.RunSync([&] { form_->FindControlByName(name)->SendEvent(ui::kEventClick); });
    ui_.Flush();
  }

  // Picks parent in the folder picker through the change button and waits for the answer.
  void Choose(bool chosen, const std::wstring& parent) {
    // The picker must have been asked before it is answered. After WaitForRunners the answer has
    // been delivered on the UI thread, so callers can check its effects directly.
    Click(L"btn_change");
    picker_.WaitUntilAsked();
    picker_.Answer(chosen, parent);
    WaitForRunners();
  }

  // results_ is filled on the UI thread and also read there, so it needs no lock. The loop has no
  // time limit: it ends only when enough results have come.
  void WaitForResults(size_t count) {
    for (size_t seen = 0; seen < count;)
      ui_.RunSync([&] { seen = results_.size(); });
  }

  bool OwnerEnabled() {
    bool enabled = false;
    ui_.RunSync([&] { enabled = IsWindowEnabled(main_window_->GetHWND()); });
    return enabled;
  }

  setup_test::HeldPicker picker_;
  SetupPathForm* form_ = nullptr;
  std::vector<int> results_;
  bool on_ui_thread_ = true;
};

// The colour compares bytes, not the printed figures: one byte below 4G is still red although its
// text rounds to 4.00G, and exactly 4G is enough.
TEST_F(SetupPathFormTest, OpeningShowsTheStoredFolderAndTheSpaceFigures) {
  struct Case {
    long long free_bytes;
    const wchar_t* free_text;
    const wchar_t* colour;
  } cases[] = {
      {3LL << 30, L"Available disk space:  3.00G", L"red"},
      {(4LL << 30) - 1, L"Available disk space:  4.00G", L"red"},
      {4LL << 30, L"Available disk space:  4.00G", L"graya2"},
      {5LL << 30, L"Available disk space:  5.00G", L"graya2"},
  };
  for (const Case& c : cases) {
    setup_test::g_free_bytes = c.free_bytes;
    Open();
    EXPECT_FALSE(OwnerEnabled());
    EXPECT_EQ(LabelText(L"text_set_path"), data_.settings.gamePath);
    EXPECT_EQ(LabelText(L"lable_need_space"), L"Required disk space:  4.00G");
    EXPECT_EQ(LabelText(L"lable_free_space"), c.free_text);
    EXPECT_EQ(FreeColour(), c.colour) << c.free_bytes;
    // Closing in each round enables the owner again and lets the next round open with its own free
    // space.
    ui_.RunSync([this] { form_->DialogCancel(); });
    EXPECT_TRUE(OwnerEnabled());
  }
}

TEST_F(SetupPathFormTest, EachWayOfClosingGivesItsResultOnceOnTheUiThread) {
  struct Case {
    const char* way;
    std::function<void(SetupPathForm*)> close;
    int result;
  } cases[] = {
      {"install",
       [](SetupPathForm* f) { f->FindControlByName(L"btn_ok")->SendEvent(ui::kEventClick); }, 1},
      {"close button",
       [](SetupPathForm* f) { f->FindControlByName(L"btn_close")->SendEvent(ui::kEventClick); }, 0},
      {"enter", [](SetupPathForm* f) { DeliverKeyInput(f->GetHWND(), {VK_RETURN}); }, 1},
      {"escape", [](SetupPathForm* f) { DeliverKeyInput(f->GetHWND(), {VK_ESCAPE}); }, 0},
      {"system close", [](SetupPathForm* f) { DeliverCloseRequest(f->GetHWND()); }, 0},
  };
  std::wstring stored = data_.settings.gamePath;
  for (const Case& c : cases) {
    results_.clear();
    Open();
    // The handle is kept apart because the form may be gone once its result has come; IsWindow
    // then decides whether form_ may still be used.
    HWND window = form_->GetHWND();
    // Input is queued: the answer is waited for, then asked for again as a double press would;
    // the install must not start twice.
    ui_.RunSync([&] { c.close(form_); });
    WaitForResults(1);
    ui_.RunSync([&] {
      if (IsWindow(window))
        c.close(form_);
    });
    ui_.Flush();
    ui_.Flush();
    // Comparing the whole list catches a second result from the repeated close as well as a wrong
    // one.
    EXPECT_EQ(results_, std::vector<int>{c.result}) << c.way;
    EXPECT_TRUE(OwnerEnabled()) << c.way;
    ui_.RunSync([&] {
      if (IsWindow(window))
        DestroyWindow(window);
    });
  }
  EXPECT_TRUE(on_ui_thread_);
  EXPECT_EQ(data_.settings.gamePath, stored);
}

TEST_F(SetupPathFormTest, AChosenFolderIsStoredAtOnceWithTheSubFolder) {
  Open();
  std::wstring games = Wide(dir_.Join("Games"));
  Choose(true, games);
  std::wstring install = games + L"/Kestrelmoor Game";
  EXPECT_EQ(picker_.titles(), std::vector<std::wstring>{L"Select Directory"});
  EXPECT_EQ(data_.GetGamePath(), install);
  EXPECT_EQ(LabelText(L"text_set_path"), install);
  EXPECT_NE(dir_.ReadFile("save/EnvConfig.json").find("Games/Kestrelmoor Game"), std::string::npos);
  ui_.Flush();
  // The main window is told to refresh exactly once for one choice.
  EXPECT_EQ(main_window_->messages, std::vector<UINT>{kMsgRefreshUi});

  // A second choice starts again from its own parent; closing afterwards keeps it.
  std::wstring other = Wide(dir_.Join("Other"));
  Choose(true, other);
  // The sub folder is added to the newly picked parent, not to the install folder stored before.
  // The close below reports 0 but does not undo the stored path.
  EXPECT_EQ(data_.GetGamePath(), other + L"/Kestrelmoor Game");
  Click(L"btn_close");
  ui_.Flush();
  EXPECT_EQ(results_, std::vector<int>{0});
  EXPECT_EQ(data_.GetGamePath(), other + L"/Kestrelmoor Game");
}

TEST_F(SetupPathFormTest, ACancelledPickerOrAnUnreadableDriveChangesNothing) {
  Open();
  std::wstring stored = data_.settings.gamePath;
  std::wstring free_text = LabelText(L"lable_free_space");
  Choose(false, L"");
  EXPECT_TRUE(boxes_.requests.empty());

  // With -1 the probe reports failure, so the space check fails before anything is stored: path,
  // labels, settings file and main window all stay untouched.
  setup_test::g_free_bytes = -1;
  Choose(true, L"//server/share");
  ui_.Flush();
  ASSERT_EQ(boxes_.requests.size(), 1u);
  EXPECT_EQ(boxes_.requests[0].title_id, L"STRING_ERROR_NOTICE");
  EXPECT_EQ(boxes_.requests[0].content_id, L"STRING_ERROR_INVALID_DISKSPACE");
  EXPECT_EQ(boxes_.requests[0].no_id, L"");
  EXPECT_EQ(boxes_.requests[0].yes_id, L"STRING_CONFIRM");
  EXPECT_EQ(data_.GetGamePath(), stored);
  EXPECT_EQ(LabelText(L"text_set_path"), stored);
  EXPECT_EQ(LabelText(L"lable_free_space"), free_text);
  EXPECT_FALSE(dir_.Exists("save/EnvConfig.json"));
  EXPECT_TRUE(main_window_->messages.empty());
}

// The dialog still opens, with one message box, but none of the three labels is filled, not even
// the stored path.
TEST_F(SetupPathFormTest, AnUnreadableDriveAtTheOpeningLeavesTheTextsEmpty) {
  setup_test::g_free_bytes = -1;
  Open();
  ui_.Flush();
  EXPECT_EQ(boxes_.requests.size(), 1u);
  EXPECT_EQ(LabelText(L"text_set_path"), L"");
  EXPECT_EQ(LabelText(L"lable_need_space"), L"");
  EXPECT_EQ(LabelText(L"lable_free_space"), L"");
}

TEST_F(SetupPathFormTest, AFolderChosenAfterTheDialogClosedIsDropped) {
  Open();
  std::wstring stored = data_.settings.gamePath;
  Click(L"btn_change");
  picker_.WaitUntilAsked();
  // The window is destroyed while the picker still holds the runner's thread, so the answer
  // arrives with no dialog to take it. form_ must not be used after this.
  ui_.RunSync([this] { DestroyWindow(form_->GetHWND()); });
  picker_.Answer(true, Wide(dir_.Join("Late")));
  WaitForRunners();
  EXPECT_EQ(data_.GetGamePath(), stored);
  EXPECT_FALSE(dir_.Exists("save/EnvConfig.json"));
}

}  // namespace

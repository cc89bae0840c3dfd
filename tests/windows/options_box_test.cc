// The options box window: its radio options built in code and the index it answers.

#include "windows/options_box.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/win32/input_api.h"
#include "tests/windows/message_box_fixture.h"
#include "ui/controls/button.h"
#include "ui/controls/option.h"
#include "ui/framework/box.h"

namespace {

using Option = ui::OptionTemplate<ui::Control>;

// Opens a real options box over an owner window, works it as a player would, and compares the
// indexes that come back through its callback with those expected. Show builds the box on the UI
// thread, the tests pick options through OptionAt, and answers_ gathers what the callback
// delivers. An answer arrives only after the closing handler has returned, so the tests let the
// window settle before they read it. The order of these text ids fixes the index: 0 is the tray, 1
// is the exit.
const std::vector<std::wstring> kOptions = {L"STRING_SHUT_OPTION_TRAYICON",
                                            L"STRING_SHUT_OPTION_EXIT"};

class OptionsBoxTest : public test::MessageBoxTest {
 protected:
  // Opens the first-close question over the owner; UI thread.
  OptionsBox* Show(int selected = 0) {
    // Content, options and OK text are all set before ShowModalFor. The callback writes through
    // this, so the box must not outlive the fixture.
    auto* box = new OptionsBox;
    box->SetContent(L"STRING_SHUT_OPTION_NOTICE", true);
    box->SetOptions(L"shutdown_options", kOptions, true, selected);
    box->SetOkText(L"STRING_CONFIRM", true);
    bool shown =
        box->ShowModalFor(owner_->GetHWND(), [this](int choice) { answers_.push_back(choice); });
    EXPECT_TRUE(shown);
    return shown ? box : nullptr;
  }

  // Looked up by position in the list, so the index asked for is the one the box should answer.
  // Gives null when the list is missing or the item is no radio option.
  static Option* OptionAt(ui::Window* box, int index) {
    auto* list = dynamic_cast<ui::Box*>(box->FindControlByName(L"option_vlist"));
    return list ? dynamic_cast<Option*>(list->GetItemAt(index)) : nullptr;
  }

  std::vector<int> answers_;  // UI thread
};

TEST_F(OptionsBoxTest, EachOptionIsARadioOfTheGroupInOrderWithTheSelectedOneChosen) {
  // 0 is also Show's default, so the pass with 1 is the one that proves the argument is used.
  for (int selected : {0, 1}) {
    SCOPED_TRACE(selected);
    OnUi([&] {
      OptionsBox* box = Show(selected);
      ASSERT_NE(box, nullptr);
      auto* content =
          dynamic_cast<ui::LabelTemplate<ui::Control>*>(box->FindControlByName(L"content"));
      ASSERT_NE(content, nullptr);
      EXPECT_EQ(content->GetText(), L"What should the launcher do when you close its window?");
      auto* list = dynamic_cast<ui::Box*>(box->FindControlByName(L"option_vlist"));
      ASSERT_NE(list, nullptr);
      ASSERT_EQ(list->GetCount(), 2);
      const std::wstring texts[] = {L"Minimize to system tray", L"Exit Launcher"};
      for (int i = 0; i < 2; ++i) {
        Option* option = OptionAt(box, i);
        ASSERT_NE(option, nullptr);
        EXPECT_EQ(option->GetText(), texts[i]);
        EXPECT_EQ(option->GetGroup(), L"shutdown_options");
        EXPECT_EQ(option->GetUTF8DataID(), std::to_string(i));
        EXPECT_EQ(option->IsSelected(), i == selected);
        EXPECT_EQ(option->GetFont(), L"system_17");  // the class "btn_radio"
        EXPECT_EQ(option->GetTextPadding().left, 32);
      }
      ASSERT_NE(box->GetOptionGroup(L"shutdown_options"), nullptr);
      // Still two on the second pass: the group belongs to its window, and options of the box
      // before do not add up in it.
      EXPECT_EQ(box->GetOptionGroup(L"shutdown_options")->size(), 2u);
      EXPECT_EQ(box->selected_index(), selected);
      ASSERT_NE(box->GetFocus(), nullptr);
      EXPECT_EQ(box->GetFocus()->GetName(), L"btn_ok");
      auto* ok = dynamic_cast<ui::ButtonTemplate<ui::Control>*>(box->GetFocus());
      ASSERT_NE(ok, nullptr);
      EXPECT_EQ(ok->GetText(), L"CONFIRM");
      DestroyWindow(box->GetHWND());
    });
  }
  EXPECT_TRUE(answers_.empty()) << "a destroyed box chooses nothing";
}

TEST_F(OptionsBoxTest, OkAndTheSystemCloseAnswerTheChosenIndexAndEscAnswersNothing) {
  // Only the index is captured. The option is looked up when the step runs, because the table of
  // cases is built before its box exists.
  auto click_option = [](int index) {
    return [index](ui::Window* box) { Click(box, OptionAt(box, index)); };
  };
  auto click_ok = [](ui::Window* box) { Click(box, L"btn_ok"); };
  auto system_close = [](ui::Window* box) {
    DeliverCloseRequest(box->GetHWND());
    PumpMessages();
  };
  // Clicking an option focuses it; the player then comes back to OK.
  auto focus_ok = [](ui::Window* box) { box->FindControlByName(L"btn_ok")->SetFocus(); };
  auto key = [](int virtual_key) {
    return [virtual_key](ui::Window* box) { Key(box, virtual_key); };
  };
  using Step = std::function<void(ui::Window*)>;
  // The steps run in order on one box, and answers is the whole list expected, so {0} also means
  // exactly one call. In "the second and back" the choice goes 0, 1, 0 and OK answers 0; after Esc
  // the choice of 1 is dropped and the list stays empty.
  struct Case {
    const char* way;
    std::vector<Step> steps;
    std::vector<int> answers;
  } cases[] = {
      {"OK without a choice", {click_ok}, {0}},
      {"the second, then OK", {click_option(1), click_ok}, {1}},
      {"the second, then Return on OK", {click_option(1), focus_ok, key(VK_RETURN)}, {1}},
      {"the second and back, then OK", {click_option(1), click_option(0), click_ok}, {0}},
      {"the second, then the system close", {click_option(1), system_close}, {1}},
      {"OK twice while it fades", {click_ok, click_ok}, {0}},
      {"Esc", {click_option(1), key(VK_ESCAPE)}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.way);
    answers_.clear();
    OnUi([&] {
      OptionsBox* box = Show();
      ASSERT_NE(box, nullptr);
      EXPECT_FALSE(IsWindowEnabled(owner_->GetHWND()));
      for (const Step& step : c.steps)
        step(box);
      EXPECT_TRUE(answers_.empty()) << "answered inside the closing handler";
    });
    // The close finishes here, outside the task that ran the steps. Only then can the answer, the
    // vanished window and the owner's restored focus be checked.
    Settle();
    OnUi([&] {
      EXPECT_EQ(answers_, c.answers);
      EXPECT_TRUE(Windows(L"OptionsBox").empty());
      EXPECT_TRUE(IsWindowEnabled(owner_->GetHWND()));
      EXPECT_EQ(GetFocus(), owner_->GetHWND());
    });
  }
}

}  // namespace

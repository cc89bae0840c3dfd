// The launcher's boxes as the core asks for them: windows over their owner, or answers from the
// script, each traced when asked to.

#include "windows/message_boxes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "base/thread_registry.h"
#include "launcher/data/message_box_request.h"
#include "platform/win32/top_level_window_api.h"
#include "tests/support/temp_dir.h"
#include "tests/windows/message_box_fixture.h"
#include "ui/controls/label.h"
#include "windows/message_boxes_script.h"

namespace {

using Label = ui::LabelTemplate<ui::Control>;

// Sends message box and options box requests from the test's own thread and checks on the UI
// thread which windows opened, what was answered and what was traced. A request reaches the UI
// thread as a posted task, so a test asks first and looks in a following OnUi, and reads the
// answers that Recorder noted in a later one still. Environment variables are set before Start,
// and Start comes before the first request. The last test needs no windows: it feeds text straight
// to the script parser.
struct Answer {
  int value;
  int thread;
  // Compares the thread as well as the value, so a right answer heard on the wrong thread still
  // fails.
  bool operator==(const Answer&) const = default;
};

// One answer heard on the UI thread.
std::vector<Answer> Answers(int value) {
  return {{value, kThreadUI}};
}

class MessageBoxesTest : public test::MessageBoxTest {
 protected:
  // The boxes are stopped while the owner window and the test clock still exist, because the base
  // TearDown takes both away. The variables are removed so that the next test in this process
  // starts without a script or a trace.
  void TearDown() override {
    OnUi([] { launcher_windows::StopMessageBoxes(); });
    unsetenv("LAUNCHER_MSGBOX_SCRIPT");
    unsetenv("LAUNCHER_TRACE_MESSAGES");
    MessageBoxTest::TearDown();
  }

  static void Start() {
    OnUi([] { launcher_windows::StartMessageBoxes(); });
  }

  // Notes the answer and the thread it came on; on the UI thread the notes are read safely.
  std::function<void(int)> Recorder() {
    // The callback holds a bare pointer to the fixture, so it must have run or been dropped before
    // the fixture is destroyed.
    return [this](int value) { answers_.push_back({value, ThreadRegistry::CurrentThreadId()}); };
  }

  // The cast gives null both for a missing control and for one that is no label. Either fails the
  // test but returns an empty text, so the checks after it still run.
  static std::wstring TextOf(ui::Window* box, const wchar_t* name) {
    auto* label = dynamic_cast<Label*>(box->FindControlByName(name));
    EXPECT_NE(label, nullptr) << name;
    return label ? label->GetText() : std::wstring();
  }

  std::vector<Answer> answers_;  // UI thread
};

TEST_F(MessageBoxesTest, ARequestFromAWorkerOpensABoxOverItsOwnerAndAnswersOnTheUiThread) {
  setenv("LAUNCHER_TRACE_MESSAGES", "1", 1);
  Start();
  test::NotingWindow other;
  OnUi([&] { ASSERT_NE(other.Make({300, 200, 1000, 800}), nullptr); });
  // Without an owner the box must go over the main window, which is owner_; with one it must go
  // over that window. The casts give both list elements the same type.
  for (ui::Window* owner : {static_cast<ui::Window*>(nullptr), static_cast<ui::Window*>(&other)}) {
    // Clearing from the test's thread works because the UI thread has nothing left to answer
    // between two rounds.
    answers_.clear();
    HWND expected_owner = owner ? other.GetHWND() : owner_->GetHWND();
    MsgBoxDetailRequest request;
    request.owner = owner;
    request.title_id = L"STRING_ERROR_NOTICE";
    request.content_text = L"The download failed.";
    request.detail_text = L"Error 7";
    request.no_id = L"STRING_CANCEL";
    request.yes_id = L"STRING_CONFIRM";
    request.callback = Recorder();
    PostMessageBoxRequest(std::move(request));  // from this thread, the worker

    testing::internal::CaptureStdout();
    OnUi([&] {
      ui::Window* box = OpenBox(L"MsgBox");
      // A failed ASSERT leaves only this lambda; the test body goes on after OnUi.
      ASSERT_NE(box, nullptr);
      EXPECT_EQ(GetWindow(box->GetHWND(), GW_OWNER), expected_owner);
      EXPECT_FALSE(IsWindowEnabled(expected_owner));
      EXPECT_EQ(TextOf(box, L"title"), L"NOTICE");
      EXPECT_EQ(TextOf(box, L"content"), L"The download failed.");
      EXPECT_EQ(TextOf(box, L"detail"), L"Error 7");
      EXPECT_EQ(TextOf(box, L"btn_yes"), L"CONFIRM");
      EXPECT_EQ(TextOf(box, L"btn_no"), L"CANCEL");
      Click(box, L"btn_yes");
    });
    // The click only starts the close. The clock has to pass the fade before the answer and its
    // trace line can be expected.
    Settle();
    OnUi([&] {
      EXPECT_EQ(answers_, Answers(1));
      EXPECT_TRUE(IsWindowEnabled(expected_owner));
    });
    // The trace names the title by its id, although the box itself showed NOTICE.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "msgbox STRING_ERROR_NOTICE | The download failed. | Error 7 -> 1\n");
  }
  // A window can be destroyed only by the thread that created it, and this must happen before the
  // local object goes out of scope.
  OnUi([&] { DestroyWindow(other.GetHWND()); });
}

TEST_F(MessageBoxesTest, EachTextIsItsIdsLanguageStringOrElseItsPlainText) {
  // In the first case the title id wins over the text "ignored", and with both button ids empty
  // the plain texts Stay and Go are shown.
  struct Case {
    std::wstring title_id, title_text, no_id, yes_id, no_text, yes_text;
    std::wstring title, no, yes;
  } cases[] = {
      {L"STRING_UPDATE_NOTICE", L"ignored", L"", L"", L"Stay", L"Go", L"UPDATE", L"Stay", L"Go"},
      // With one button id, the buttons are ids: the other, given only as text, is hidden.
      {L"", L"Plain", L"", L"STRING_CONFIRM", L"Stay", L"", L"Plain", L"", L"CONFIRM"},
  };
  Start();
  for (const Case& c : cases) {
    data_.ShowMsgBoxText(nullptr, c.title_id, c.title_text, L"", L"content", c.no_id, c.yes_id,
                         c.no_text, c.yes_text, Recorder(), false);
    OnUi([&] {
      ui::Window* box = OpenBox(L"MsgBox");
      ASSERT_NE(box, nullptr);
      EXPECT_EQ(TextOf(box, L"title"), c.title);
      EXPECT_EQ(TextOf(box, L"btn_no"), c.no);
      EXPECT_EQ(TextOf(box, L"btn_yes"), c.yes);
      EXPECT_EQ(box->FindControlByName(L"btn_no")->IsVisible(), !c.no.empty());
      // Closes the box before the next case, since OpenBox expects exactly one. The answer this
      // causes is not checked here.
      DestroyWindow(box->GetHWND());
    });
  }
}

TEST_F(MessageBoxesTest, StoppingClosesTheOpenBoxesAndOnlyTheMessageBoxAnswers) {
  Start();
  data_.ShowMsgBox(nullptr, L"STRING_ERROR_NOTICE", L"STRING_CONFIRM", L"", L"STRING_CONFIRM",
                   Recorder(), false);
  data_.ShowOptionsBox(L"STRING_SHUT_OPTION_NOTICE", L"shutdown_options",
                       {L"STRING_SHUT_OPTION_TRAYICON", L"STRING_SHUT_OPTION_EXIT"},
                       L"STRING_CONFIRM", Recorder());
  OnUi([&] {
    EXPECT_EQ(Windows().size(), 2u);
    // Both boxes must be gone when this call returns, with no fade to wait for, as the next check
    // runs in the same task.
    launcher_windows::StopMessageBoxes();
    EXPECT_TRUE(Windows().empty());
    EXPECT_TRUE(IsWindowEnabled(owner_->GetHWND()));
  });
  OnUi([&] {
    // Exactly one entry: a second one would mean that the options box had answered too.
    EXPECT_EQ(answers_, Answers(0));
    EXPECT_FALSE(data_.msgbox_open);
  });
}

TEST_F(MessageBoxesTest, WithoutALiveMainWindowNoBoxOpens) {
  // A handle that was valid once, so that a main window that is not null but already destroyed is
  // tried as well.
  HWND gone = nullptr;
  OnUi([&] {
    test::NotingWindow closed;
    gone = closed.Make({0, 0, 100, 100});
    DestroyWindow(gone);
  });
  Start();
  for (HWND main_window : {static_cast<HWND>(nullptr), gone}) {
    answers_.clear();
    OnUi([&] { data_.main_window = main_window; });
    data_.ShowMsgBox(nullptr, L"STRING_ERROR_NOTICE", L"STRING_CONFIRM", L"", L"STRING_CONFIRM",
                     Recorder(), false);
    data_.ShowOptionsBox(L"STRING_SHUT_OPTION_NOTICE", L"shutdown_options",
                         {L"STRING_SHUT_OPTION_EXIT"}, L"STRING_CONFIRM", Recorder());
    OnUi([] { EXPECT_TRUE(Windows().empty()); });
    // The message box's asker hears no; the options box chooses nothing.
    OnUi([&] { EXPECT_EQ(answers_, Answers(0)); });
  }
}

TEST_F(MessageBoxesTest, AnOwnerGoneBeforeTheBoxOpensGetsNoBoxAndTheAskerHearsNo) {
  Start();
  test::NotingWindow* owner = nullptr;
  OnUi([&] {
    // Made on the heap so that the object itself, not just its window, can be gone before the
    // request is handled.
    owner = new test::NotingWindow;
    ASSERT_NE(owner->Make({300, 200, 1000, 800}), nullptr);
  });
  MsgBoxDetailRequest request;
  request.owner = owner;
  request.content_text = L"The folder is not writable.";
  request.yes_id = L"STRING_CONFIRM";
  request.callback = Recorder();
  // The owner closes while the request is on its way to the UI thread.
  OnUi([&] {
    // Posted from inside UI work, so the request is handled only after this lambda ends. By then
    // its owner pointer dangles: it may be looked up among the living windows but not followed.
    PostMessageBoxRequest(std::move(request));
    DestroyWindow(owner->GetHWND());
    delete owner;
  });
  OnUi([] { EXPECT_TRUE(Windows().empty()); });
  OnUi([&] { EXPECT_EQ(answers_, Answers(0)); });
}

TEST_F(MessageBoxesTest, TheScriptAnswersInOrderThenNoWithoutAnyWindow) {
  TempDir dir;
  // Holds four answers: yes, 0, 1 and 1. The blank line gives none, and the carriage return is not
  // part of its line.
  dir.WriteFile("answers.txt", "yes\n0\n\n1\r\n1\n");
  setenv("LAUNCHER_MSGBOX_SCRIPT", dir.Join("answers.txt").c_str(), 1);
  setenv("LAUNCHER_TRACE_MESSAGES", "1", 1);
  Start();
  auto ask_box = [&](const wchar_t* content) {
    data_.ShowMsgBox(nullptr, L"STRING_UPDATE_NOTICE", content, L"STRING_CANCEL", L"STRING_CONFIRM",
                     Recorder(), false);
  };
  auto ask_options = [&] {
    data_.ShowOptionsBox(L"STRING_SHUT_OPTION_NOTICE", L"shutdown_options",
                         {L"STRING_SHUT_OPTION_TRAYICON", L"STRING_SHUT_OPTION_EXIT"},
                         L"STRING_CONFIRM", Recorder());
  };

  testing::internal::CaptureStdout();
  // Both kinds of box draw from one list: A takes yes, B takes 0, C takes 1 and the options box
  // takes the last 1 as its index. D and the second options box find nothing left.
  ask_box(L"A");
  ask_box(L"B");
  ask_box(L"C");
  ask_options();
  ask_box(L"D");
  ask_options();
  OnUi([] { EXPECT_TRUE(Windows().empty()); });
  OnUi([&] {
    std::vector<Answer> expected = {{1, kThreadUI}, {0, kThreadUI}, {1, kThreadUI},
                                    {1, kThreadUI}, {0, kThreadUI}, {0, kThreadUI}};
    EXPECT_EQ(answers_, expected);
    EXPECT_FALSE(data_.msgbox_open);
    EXPECT_TRUE(IsWindowEnabled(owner_->GetHWND()));
  });
  // Scripted answers are traced like real ones. The empty detail leaves two spaces before the
  // arrow.
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "msgbox STRING_UPDATE_NOTICE | A |  -> 1\n"
            "msgbox STRING_UPDATE_NOTICE | B |  -> 0\n"
            "msgbox STRING_UPDATE_NOTICE | C |  -> 1\n"
            "options STRING_SHUT_OPTION_NOTICE -> 1\n"
            "msgbox STRING_UPDATE_NOTICE | D |  -> 0\n"
            "options STRING_SHUT_OPTION_NOTICE -> 0\n");
}

}  // namespace

namespace {

TEST(MessageBoxScriptTest, EachLineAnswersOneBoxAndAnOptionsBoxTakesOnlyAnIndexItHas) {
  // Eleven lines but ten answers, as the blank one is skipped. The ten calls below use them up,
  // one line each.
  launcher_windows::MessageBoxScript script(
      "yes\r\n1\nYES\n\n no\n1\n2\nabc\n99999999999999999999999\n-1\n0\n");
  EXPECT_EQ(script.NextMessageBoxAnswer(), 1);  // "yes"
  EXPECT_EQ(script.NextMessageBoxAnswer(), 1);  // "1"
  EXPECT_EQ(script.NextMessageBoxAnswer(), 0);  // "YES": only the exact words say yes
  EXPECT_EQ(script.NextMessageBoxAnswer(), 0);  // " no"
  // Two options, the second selected at first.
  EXPECT_EQ(script.NextOptionsBoxAnswer(1, 2), 1);  // "1"
  // The arguments are the selected index and the number of options. An index must be below 2 here,
  // so "2" falls back to the selected 1, and its line is used up all the same.
  EXPECT_EQ(script.NextOptionsBoxAnswer(1, 2), 1);  // "2": no third option
  EXPECT_EQ(script.NextOptionsBoxAnswer(1, 2), 1);  // "abc"
  EXPECT_EQ(script.NextOptionsBoxAnswer(1, 2), 1);  // too large for any index
  EXPECT_EQ(script.NextOptionsBoxAnswer(1, 2), 1);  // "-1"
  // Differs from the fallback of 1, which shows that the bad lines before it were each consumed
  // once.
  EXPECT_EQ(script.NextOptionsBoxAnswer(1, 2), 0);  // "0"
  // Used up.
  EXPECT_EQ(script.NextMessageBoxAnswer(), 0);
  // An empty script means no for a message box but the selected option for an options box.
  EXPECT_EQ(script.NextOptionsBoxAnswer(1, 2), 1);
}

}  // namespace

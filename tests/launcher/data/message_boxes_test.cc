/*
 * Follows a message box request from the caller to the presenter and its answer back to the
 * callback. A request marks the box as open at once and is then handed to the UI thread, where the
 * presenter takes or refuses it. The callback gets 1 for yes and 0 for no. A request that can't be
 * shown is still answered, so a caller waiting for its callback isn't left hanging.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "base/thread_registry.h"
#include "launcher/data/launcher_data.h"
#include "launcher/data/message_box_request.h"
#include "tests/support/test_thread.h"

namespace {

// Shows nothing: keeps each request and lets the test answer it.
class ScriptedPresenter : public MessageBoxPresenter {
 public:
  // The result decides who answers: true leaves the callback to the box, false makes the launcher
  // answer 0 itself.
  bool PresentMessageBox(const MsgBoxDetailRequest& request) override {
    requests.push_back(request);
    return accept;
  }
  bool PresentOptionsBox(const OptionsBoxRequest& request) override {
    options.push_back(request);
    return accept;
  }
  std::vector<MsgBoxDetailRequest> requests;
  std::vector<OptionsBoxRequest> options;
  bool accept = true;
};

class MessageBoxes : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(ui_.Start());
    // Set on the UI thread because that thread uses it, and removed there before the thread stops,
    // as the presenter belongs to the test.
    ui_.RunSync([this] { SetMessageBoxPresenter(&presenter_); });
    data_.main_window = reinterpret_cast<HWND>(1);  // a main window exists
  }
  void TearDown() override {
    ui_.RunSync([] { SetMessageBoxPresenter(nullptr); });
    ui_.Stop();
    data_.main_window = nullptr;
    // LauncherData is shared by the whole process, so flags left set would reach the next test.
    data_.msgbox_open = false;
    data_.msgbox_shown = false;
  }

  LauncherData& data_ = LauncherData::GetInstance();
  ScriptedPresenter presenter_;
  TestThread ui_{"MainThread", kThreadUI};
};

TEST_F(MessageBoxes, ARequestReachesThePresenterOnTheUiThread) {
  std::atomic<int> answer{-1};
  data_.ShowMsgBox(
      nullptr, L"STRING_ERROR_NOTICE", L"STRING_ERROR_INVALID_DISKSPACE", L"", L"STRING_CONFIRM",
      [&](int value) { answer = value; }, false);
  // Checked before the flush: both flags are already set when the call returns, without waiting
  // for the UI thread.
  EXPECT_TRUE(data_.msgbox_open);
  EXPECT_TRUE(data_.msgbox_shown);
  ui_.Flush();
  ASSERT_EQ(presenter_.requests.size(), 1u);
  const MsgBoxDetailRequest& request = presenter_.requests[0];
  EXPECT_EQ(request.title_id, L"STRING_ERROR_NOTICE");
  EXPECT_EQ(request.content_id, L"STRING_ERROR_INVALID_DISKSPACE");
  EXPECT_EQ(request.yes_id, L"STRING_CONFIRM");
  EXPECT_TRUE(request.no_id.empty());
  ui_.RunSync([&] { request.callback(1); });
  EXPECT_EQ(answer, 1);
}

TEST_F(MessageBoxes, ABoxThatCannotBeShownAnswersNo) {
  struct Case {
    bool presenter_accepts;
    bool main_window;
  } cases[] = {{false, true}, {true, false}};
  for (const Case& c : cases) {
    presenter_.accept = c.presenter_accepts;
    data_.main_window = c.main_window ? reinterpret_cast<HWND>(1) : nullptr;
    std::atomic<int> answer{-1};
    data_.ShowMsgBox(
        nullptr, L"T", L"C", L"N", L"Y", [&](int value) { answer = value; }, false);
    ui_.Flush();
    // The first flush runs the attempt, which queues the answer behind it; the second waits for
    // that answer.
    ui_.Flush();  // the answer is posted after the attempt
    EXPECT_EQ(answer, 0);
    EXPECT_FALSE(data_.msgbox_open);
    // The open flag drops once the answer is given, while this one stays set after a box that
    // never appeared.
    EXPECT_TRUE(data_.msgbox_shown);
  }
}

TEST_F(MessageBoxes, WithoutAUiThreadTheAnswerComesAtOnce) {
  ui_.Stop();
  // A plain int will do, because with no UI thread the callback runs on this thread before the
  // call returns.
  int answer = -1;
  data_.ShowMsgBoxText(
      nullptr, L"", L"title", L"", L"text", L"", L"", L"no", L"yes",
      [&](int value) { answer = value; }, false);
  EXPECT_EQ(answer, 0);
}

TEST_F(MessageBoxes, OptionsBoxesCarryTheirChoices) {
  int answer = -1;
  data_.ShowOptionsBox(L"STRING_SHUT_OPTION_NOTICE", L"shutdown_options",
                       {L"STRING_SHUT_OPTION_TRAYICON", L"STRING_SHUT_OPTION_EXIT"},
                       L"STRING_CONFIRM", [&](int value) { answer = value; });
  ui_.Flush();
  ASSERT_EQ(presenter_.options.size(), 1u);
  EXPECT_EQ(presenter_.options[0].option_ids.size(), 2u);
  EXPECT_EQ(answer, -1);  // nothing is chosen until the player chooses
}

}  // namespace

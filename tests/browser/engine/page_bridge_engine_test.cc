// The page's half of the script bridge over the real engine: what a page's calls send and get
// back, a page function called by the launcher, the editable-focus reports, and what a page that
// was navigated away leaves behind. One engine serves the whole test; the page reports through
// calls of its own, which the browser side notes in the order they came.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "base/code_page_conversion.h"
#include "browser/browser_handler.h"
#include "browser/cef_manager.h"
#include "platform/cef/cef_process_message.h"
#include "tests/browser/engine/local_pages.h"
#include "tests/browser/recording_delegate.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_thread.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Every check of the first page runs as its script loads; the launcher later calls its functions.
constexpr const char kFirstPage[] = R"HTML(<!doctype html><html><body>
<input id="first"><input id="second"><button id="button">button</button>
<script>
const bridge = TovCefWebInstance;
const report = (what, value) => bridge.call('report', {what, value}, () => {});
const thrown = (run) => {
  try { run(); return 'nothing'; } catch (error) { return error.message; }
};
bridge.call('hold', (error, result) => report('first page held answer', result));
report('name alone', thrown(() => bridge.call('noCallback')));
report('last not a function', thrown(() => bridge.call('notAFunction', {a: 1}, 'text')));
bridge.call('getUser', {a: 1}, (error, result) => report('answer', [error, result.message]));
bridge.call('noParams', () => {});
report('register', thrown(() => bridge.register('echo', (params) => ({echoed: params}))));
report('register again', thrown(() => bridge.register('echo', () => ({}))));
bridge.register('scalar', () => 42);
bridge.register('moveFocus', () => {
  first.focus(); button.focus(); first.focus(); second.focus();
  // After the engine's own focus-out work has run.
  setTimeout(() => report('focus moved', true), 0);
  return {};
});
bridge.register('probe', () => ({probed: 'first'}));
</script>
<iframe src="/frame"></iframe>
</body></html>)HTML";

// Registers the first page's name again, and waits for an answer of its own.
constexpr const char kFrame[] = R"HTML(<!doctype html><html><body><script>
const bridge = TovCefWebInstance;
const registered = (() => {
  try { bridge.register('echo', () => ({})); return 'nothing'; } catch (error) { return error.message; }
})();
bridge.call('report', {what: 'frame register', value: registered}, () => {});
bridge.call('fromFrame', (error, result) => {
  bridge.call('report', {what: 'frame answer', value: [error, result.message]}, () => {});
});
</script></body></html>)HTML";

constexpr const char kSecondPage[] = R"HTML(<!doctype html><html><body><script>
const bridge = TovCefWebInstance;
bridge.call('hold', (error, result) => {
  bridge.call('report', {what: 'second page held answer', value: result}, () => {});
});
bridge.register('probe', () => ({probed: 'second'}));
bridge.call('report', {what: 'second page ready', value: true}, () => {});
</script></body></html>)HTML";

// A message that came from the page, its arguments as text, e.g. {"report", "{...}", "3"}.
using Message = std::vector<std::string>;

std::string ArgumentText(CefListValue& list, size_t index) {
  switch (list.GetType(index)) {
    case VTYPE_BOOL:
      return list.GetBool(index) ? "true" : "false";
    case VTYPE_INT:
      return std::to_string(list.GetInt(index));
    default:
      return list.GetString(index).ToString();
  }
}

// The browser handler, noting every message from the page before handling it.
class NotingHandler : public tov_comp::BrowserHandler {
 public:
  bool OnProcessMessageReceived(CefRefPtr<CefBrowser> browser,
                                CefProcessId source,
                                CefRefPtr<CefProcessMessage> message) override {
    Message noted = {message->GetName().ToString()};
    CefRefPtr<CefListValue> args = message->GetArgumentList();
    for (size_t i = 0; i < args->GetSize(); ++i)
      noted.push_back(ArgumentText(*args, i));
    {
      std::lock_guard<std::mutex> guard(lock_);
      messages_.push_back(noted);
    }
    noted_.notify_all();
    return BrowserHandler::OnProcessMessageReceived(browser, source, message);
  }

  // Waits (up to a minute, for a slow engine) for a message whose values start with these texts,
  // and gives its place in the list, or -1.
  int WaitFor(const Message& start) {
    std::unique_lock<std::mutex> guard(lock_);
    int found = -1;
    noted_.wait_for(guard, std::chrono::minutes(1), [&] {
      found = Find(start);
      return found >= 0;
    });
    return found;
  }
  std::vector<Message> Messages() {
    std::lock_guard<std::mutex> guard(lock_);
    return messages_;
  }
  // Those named so, up to (not including) the given place.
  std::vector<Message> Named(const std::string& name, int before) {
    std::lock_guard<std::mutex> guard(lock_);
    std::vector<Message> named;
    for (int i = 0; i < before && i < static_cast<int>(messages_.size()); ++i) {
      if (messages_[i][0] == name)
        named.push_back(messages_[i]);
    }
    return named;
  }
  // How many start with these values, up to (not including) the given place.
  int Count(const Message& start, int before) {
    std::lock_guard<std::mutex> guard(lock_);
    int count = 0;
    for (int i = 0; i < before && i < static_cast<int>(messages_.size()); ++i)
      count += Starts(messages_[i], start) ? 1 : 0;
    return count;
  }

 private:
  static bool Starts(const Message& message, const Message& start) {
    if (message.size() < start.size())
      return false;
    for (size_t i = 0; i < start.size(); ++i) {
      if (message[i].rfind(start[i], 0) != 0)
        return false;
    }
    return true;
  }
  int Find(const Message& start) const {
    for (size_t i = 0; i < messages_.size(); ++i) {
      if (Starts(messages_[i], start))
        return static_cast<int>(i);
    }
    return -1;
  }

  std::mutex lock_;
  std::condition_variable noted_;
  std::vector<Message> messages_;
};

// Replies a launcher function that holds its calls was given, in the order of the calls.
class HeldReplies {
 public:
  void Hold(tov_comp::ReportResultFunction reply) {
    std::lock_guard<std::mutex> guard(lock_);
    replies_.push_back(std::move(reply));
  }
  tov_comp::ReportResultFunction At(size_t index) {
    std::lock_guard<std::mutex> guard(lock_);
    return index < replies_.size() ? replies_[index] : nullptr;
  }

 private:
  std::mutex lock_;
  std::vector<tov_comp::ReportResultFunction> replies_;
};

class PageBridgeEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(ui_.Start());
    ASSERT_TRUE(test::StartRealRuntime(dir_));
    delegate_.bridge->RegisterCppFunc(
        "hold", [this](const std::string&, tov_comp::ReportResultFunction reply) {
          held_.Hold(std::move(reply));
        });
    handler_ = new NotingHandler;
    ui_.RunSync([this] { handler_->SetHandlerDelegate(&delegate_); });
  }
  void TearDown() override {
    ui_.RunSync([this] { handler_->SetHandlerDelegate(nullptr); });
    tov_comp::CefManager::GetInstance()->Shutdown();
    handler_ = nullptr;
  }

  void Send(CefRefPtr<CefProcessMessage> message) {
    ASSERT_TRUE(handler_->GetBrowser());
    handler_->GetBrowser()->SendProcessMessage(PID_RENDERER, message);
  }
  // Calls a page function of the main frame as the launcher would.
  void CallPage(const std::string& name, const std::string& params, int callback_id) {
    CefRefPtr<CefProcessMessage> message = CefProcessMessage::Create("CallJsFunction");
    CefRefPtr<CefListValue> args = message->GetArgumentList();
    args->SetString(0, name);
    args->SetString(1, params);
    args->SetInt(2, callback_id);
    args->SetInt(3, -1);
    Send(message);
  }
  void Answer(int js_callback_id, const std::string& result) {
    CefRefPtr<CefProcessMessage> message = CefProcessMessage::Create("ExecuteJsCallback");
    CefRefPtr<CefListValue> args = message->GetArgumentList();
    args->SetInt(0, js_callback_id);
    args->SetBool(1, false);
    args->SetString(2, result);
    Send(message);
  }
  // Everything the page sent before the probe has arrived once its answer has; gives its place.
  int Probe(const std::string& page, int callback_id) {
    CallPage("probe", "{}", callback_id);
    return handler_->WaitFor(
        {"ExecuteCppCallback", "{\"probed\":\"" + page + "\"}", std::to_string(callback_id)});
  }
  // A report's message, matched as far as the text given of its value.
  static Message Reporting(const std::string& what, const std::string& value_start = "") {
    return {"CallCppFunction", "report", "{\"what\":\"" + what + "\",\"value\":" + value_start};
  }
  int Reported(const std::string& what, const std::string& value_json) {
    return handler_->WaitFor(Reporting(what, value_json + "}"));
  }
  // The reply of the index-th held call, once the UI thread has run the calls that came so far.
  tov_comp::ReportResultFunction Held(size_t index) {
    ui_.RunSync([] {});
    return held_.At(index);
  }

  TempDir dir_;
  ScopedWorkingDir working_{dir_.path()};
  test::LocalPages server_{{{"/", kFirstPage}, {"/frame", kFrame}, {"/second", kSecondPage}}};
  RecordingDelegate delegate_;
  HeldReplies held_;
  TestThread ui_{"ui", kThreadUI};
  CefRefPtr<NotingHandler> handler_;
};

TEST_F(PageBridgeEngineTest, CallsRegistrationsFocusAndNavigationFromAPage) {
  ASSERT_TRUE(CefBrowserHost::CreateBrowser(CefWindowInfo(), handler_, server_.Url("/"),
                                            CefBrowserSettings(), nullptr));

  // Wrong shapes throw; a call without parameters sends "{}"; a call is answered once.
  ASSERT_GE(Reported("name alone", "\"Invalid arguments.\""), 0);
  ASSERT_GE(Reported("last not a function", "\"Invalid arguments.\""), 0);
  EXPECT_GE(handler_->WaitFor({"CallCppFunction", "noParams", "{}"}), 0);
  int get_user = handler_->WaitFor({"CallCppFunction", "getUser", "{\"a\":1}"});
  ASSERT_GE(get_user, 0);
  ASSERT_GE(Reported("answer", "[true,\"Function does not exist.\"]"), 0);
  Answer(std::stoi(handler_->Messages()[get_user][3]), "{\"message\":\"again\"}");

  // A second registration in one frame fails; the same name from the frame inside succeeds, and
  // the frame's own call is answered there.
  ASSERT_GE(Reported("register", "\"nothing\""), 0);
  ASSERT_GE(Reported("register again", "\"Failed to register function.\""), 0);
  ASSERT_GE(Reported("frame register", "\"nothing\""), 0);
  ASSERT_GE(Reported("frame answer", "[true,\"Function does not exist.\"]"), 0);

  // Only an object a registered function returns is answered, as its JSON text.
  CallPage("scalar", "{}", 1);
  CallPage("unregistered", "{}", 2);
  CallPage("echo", "{\"x\":1}", 3);
  int echoed = handler_->WaitFor({"ExecuteCppCallback", "{\"echoed\":{\"x\":1}}", "3"});
  ASSERT_GE(echoed, 0);
  EXPECT_THAT(handler_->Named("ExecuteCppCallback", echoed), IsEmpty());

  // Text field, button, text field, text field.
  handler_->GetBrowser()->GetHost()->SendFocusEvent(true);
  CallPage("moveFocus", "{}", 4);
  int moved = Reported("focus moved", "true");
  ASSERT_GE(moved, 0);
  EXPECT_THAT(
      handler_->Named("FocusedNodeChanged", moved),
      ElementsAre(Message{"FocusedNodeChanged", "true"}, Message{"FocusedNodeChanged", "false"},
                  Message{"FocusedNodeChanged", "true"}));
  // The repeated answer of the page's call found no callback.
  int probed = Probe("first", 5);
  ASSERT_GE(probed, 0);
  EXPECT_EQ(handler_->Count(Reporting("answer"), probed), 1);

  // Away to the second page, with the first page's call still waiting for its answer: that
  // answer, and a call of a function the first page registered, reach nothing.
  tov_comp::ReportResultFunction first_held = Held(0);
  ASSERT_TRUE(first_held);
  handler_->GetBrowser()->Navigate(server_.Url("/second"));
  ASSERT_GE(Reported("second page ready", "true"), 0);
  tov_comp::ReportResultFunction second_held = Held(1);
  ASSERT_TRUE(second_held);
  first_held(false, "{\"for\":\"first\"}");
  second_held(false, "{\"for\":\"second\"}");
  ASSERT_GE(Reported("second page held answer", "{\"for\":\"second\"}"), 0);
  CallPage("echo", "{}", 6);
  probed = Probe("second", 7);
  ASSERT_GE(probed, 0);
  EXPECT_EQ(handler_->Count(Reporting("second page held answer"), probed), 1);
  EXPECT_EQ(handler_->Count(Reporting("first page held answer"), probed), 0);
  EXPECT_EQ(handler_->Count({"ExecuteCppCallback", "{\"echoed\"", "6"}, probed), 0);
}

}  // namespace

// The runtime over a scripted engine: start-up and shutdown, browsers made and closed, pages the
// launcher did not ask for refused, and page events turned into handler callbacks on the
// runtime's thread.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <string>
#include <vector>

#include "platform/cef/cef_browser.h"
#include "platform/cef/cef_runtime.h"
#include "platform/cef/cef_runtime_testing.h"
#include "platform/cef/engine.h"
#include "tests/platform/cef/fake_devtools_peer.h"
#include "tests/platform/cef/recording_client.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsSupersetOf;

// Runs the runtime through its public calls while a scripted peer plays the engine at the other
// end of the pipe. A test makes a call or has the peer send events, waits for the resulting
// request or for Settle, and then compares the lines its recording client has noted. Callbacks
// arrive on the runtime thread, so their notes are read after such a wait. RecordingApp does the
// same for start-up, acting as both the app and its browser process handler. The runtime is
// started and shut down around each test.
class RecordingApp : public CefApp, public CefBrowserProcessHandler {
 public:
  void OnBeforeCommandLineProcessing(const CefString& process_type,
                                     CefRefPtr<CefCommandLine> command_line) override {
    process_types.push_back(process_type.ToString());
    command_line->AppendSwitch("disable-gpu");
  }
  CefRefPtr<CefBrowserProcessHandler> GetBrowserProcessHandler() override { return this; }
  void OnContextInitialized() override { context_on_runtime_thread = CefCurrentlyOn(TID_UI); }

  std::vector<std::string> process_types;
  bool context_on_runtime_thread = false;
};

CefWindowInfo OffScreen() {
  CefWindowInfo info;
  info.windowless_rendering_enabled = 1;
  return info;
}

// Starting from objectValue makes an empty list an empty object rather than JSON null.
Json::Value Object(std::initializer_list<std::pair<const char*, Json::Value>> members) {
  Json::Value value(Json::objectValue);
  for (const auto& [name, member] : members)
    value[name] = member;
  return value;
}

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app_ = new RecordingApp;
    // A failed assertion here skips the test body, but TearDown still runs.
    ASSERT_TRUE(CefInitializeOverPipe(peer_.launcher_writes(), peer_.launcher_reads(), app_));
    client_ = new RecordingClient;
  }
  // Also runs after tests that have shut down themselves, so a second CefShutdown has to do no
  // harm.
  void TearDown() override { CefShutdown(); }

  // Lets work already handed to the runtime thread finish. Events that may still be on the pipe
  // need Settle instead.
  void Flush() { cef_engine::Engine::Get().FlushForTesting(); }

  // Makes a browser and waits until the engine was told to load url in it.
  void CreateBrowser(const std::string& url = "http://127.0.0.1/page") {
    ASSERT_TRUE(CefBrowserHost::CreateBrowser(CefWindowInfo(), client_, url, CefBrowserSettings(),
                                              nullptr));
    // The peer numbers its pages in the order they are made, so SessionOf(1) is the test's first
    // browser.
    peer_.WaitFor("Page.navigate", FakeDevToolsPeer::SessionOf(1));
    // The peer can see the request before the runtime thread is done with the step that sent it.
    Flush();
  }

  void PageEvent(const std::string& method, const Json::Value& params) {
    peer_.SendEvent(method, params, FakeDevToolsPeer::SessionOf(1));
  }

  // Waits until every event the peer sent before has been handled: the answer to a request
  // made now comes after them on the pipe and runs after them on the runtime's thread.
  void Settle() {
    // The callback refers to this local promise, so the method must not return before the wait is
    // over. The reply is not looked at: an error would settle as well. A follow-up request that an
    // event sets off is not covered, and tests wait for that one by name first.
    std::promise<void> settled;
    cef_engine::Engine::Get().Send(
        "Test.settled", Json::Value(Json::objectValue), "",
        [&settled](const cef_engine::DevToolsReply&) { settled.set_value(); });
    settled.get_future().wait();
  }

  // Asks the browser for its id, so one must have been reported to the client before this is
  // called.
  std::string Created() {
    return "created " + std::to_string(client_->last_browser->GetIdentifier());
  }
  std::string Closing() {
    return "closing " + std::to_string(client_->last_browser->GetIdentifier());
  }

  FakeDevToolsPeer peer_;
  CefRefPtr<RecordingApp> app_;
  CefRefPtr<RecordingClient> client_;
};

TEST_F(EngineTest, StartUpWatchesNewPagesDeniesDownloadsAndAsksTheVersion) {
  std::vector<PeerRequest> requests = peer_.RequestsUntil("Browser.getVersion");
  std::vector<std::string> methods;
  for (const PeerRequest& request : requests)
    methods.push_back(request.method);
  // The order matters: watching and attaching are set up and downloads refused before the version
  // is asked for.
  EXPECT_THAT(methods, ElementsAre("Target.setDiscoverTargets", "Target.setAutoAttach",
                                   "Browser.setDownloadBehavior", "Browser.getVersion"));
  // New pages are held paused until they are told to run, which gives time to prepare or close
  // them. With flatten, their messages share this one pipe and are told apart by session id.
  EXPECT_TRUE(requests[1].params["waitForDebuggerOnStart"].asBool());
  EXPECT_TRUE(requests[1].params["flatten"].asBool());
  EXPECT_EQ(requests[2].params["behavior"].asString(), "deny");
  // The context callback runs on the runtime thread, so the app's notes are read after it has
  // caught up.
  Flush();
  EXPECT_THAT(app_->process_types, ElementsAre(""));
  EXPECT_TRUE(app_->context_on_runtime_thread);
}

TEST_F(EngineTest, ABrowserIsSetUpBeforeItRunsAndThenLoadsItsAddress) {
  CreateBrowser("http://127.0.0.1/start");
  // The binding and the script must be in place before the page is released, and the address comes
  // last, so no page script runs without the bridge.
  EXPECT_THAT(peer_.MethodsOf(FakeDevToolsPeer::SessionOf(1)),
              ElementsAre("Page.enable", "Network.enable", "Runtime.enable", "Runtime.addBinding",
                          "Page.addScriptToEvaluateOnNewDocument",
                          "Runtime.runIfWaitingForDebugger", "Page.navigate"));
  EXPECT_THAT(client_->Lines(), ElementsAre(Created()));
  EXPECT_TRUE(client_->all_on_runtime_thread);
}

TEST_F(EngineTest, ABrowserIsReportedAndLoadedOnlyOnceItsSetupIsAnswered) {
  // Keeping back one setup answer shows what waits for it.
  peer_.Hold("Runtime.addBinding");
  ASSERT_TRUE(CefBrowserHost::CreateBrowser(CefWindowInfo(), client_, "http://127.0.0.1/late",
                                            CefBrowserSettings(), nullptr));
  PeerRequest binding = peer_.WaitFor("Runtime.addBinding", FakeDevToolsPeer::SessionOf(1));
  // Releasing the page does not wait for the held answer; the report to the client and the load
  // do.
  peer_.WaitFor("Runtime.runIfWaitingForDebugger", FakeDevToolsPeer::SessionOf(1));
  // Rules out that the report is merely late when the client's lines are checked.
  Settle();
  EXPECT_TRUE(client_->Lines().empty());
  peer_.Reply(binding.id, Json::Value(Json::objectValue));
  EXPECT_EQ(peer_.WaitFor("Page.navigate", FakeDevToolsPeer::SessionOf(1)).params["url"].asString(),
            "http://127.0.0.1/late");
  Flush();
  EXPECT_THAT(client_->Lines(), ElementsAre(Created()));
}

TEST_F(EngineTest, PopupsAndStrayPagesAreClosedWithoutRunning) {
  CreateBrowser();
  // This event leads to a popup callback. The page itself arrives separately, by the attach below.
  PageEvent(
      "Page.windowOpen",
      Object({{"url", "http://127.0.0.1/ad"}, {"windowName", "_blank"}, {"userGesture", true}}));
  // P1 comes with the first browser's target as its opener and P2 without one; both have to be
  // closed.
  peer_.AttachForeignPage("P1", "PS1", FakeDevToolsPeer::TargetOf(1));
  EXPECT_EQ(peer_.WaitFor("Target.closeTarget").params["targetId"].asString(), "P1");
  peer_.AttachForeignPage("P2", "PS2", "");
  EXPECT_EQ(peer_.WaitFor("Target.closeTarget").params["targetId"].asString(), "P2");
  Settle();
  // Pages start paused, so a session that got no request at all was never released to run.
  EXPECT_TRUE(peer_.MethodsOf("PS1").empty());
  EXPECT_TRUE(peer_.MethodsOf("PS2").empty());
  EXPECT_THAT(client_->Lines(), ElementsAre(Created(), "popup http://127.0.0.1/ad _blank gesture"));
}

TEST_F(EngineTest, ALoadReportsAddressStartEndAndHistory) {
  // The second of two entries is current, so there is a page to go back to and none to go forward
  // to. That gives "loading 010": not loading, back, no forward.
  Json::Value history = Object({{"currentIndex", 1}});
  history["entries"] = Json::Value(Json::arrayValue);
  history["entries"].append(Json::Value(Json::objectValue));
  history["entries"].append(Json::Value(Json::objectValue));
  peer_.SetResult("Page.getNavigationHistory", history);
  CreateBrowser();
  client_->Clear();
  PageEvent("Page.frameStartedLoading", Object({{"frameId", "F1"}}));
  PageEvent("Network.requestWillBeSent",
            Object({{"requestId", "R1"},
                    {"type", "Document"},
                    {"frameId", "F1"},
                    {"request", Object({{"url", "http://127.0.0.1/page"}})}}));
  PageEvent("Network.responseReceived", Object({{"requestId", "R1"},
                                                {"type", "Document"},
                                                {"frameId", "F1"},
                                                {"response", Object({{"status", 200}})}}));
  PageEvent("Page.frameNavigated",
            Object({{"frame", Object({{"id", "F1"}, {"url", "http://127.0.0.1/page"}})}}));
  // parentId makes F2 a sub-frame; F1 came without one and is the main frame.
  PageEvent("Page.frameNavigated",
            Object({{"frame",
                     Object({{"id", "F2"}, {"parentId", "F1"}, {"url", "http://127.0.0.1/ad"}})}}));
  // A move within the document changes the address but is not a new load, so no start line follows
  // it.
  PageEvent("Page.navigatedWithinDocument",
            Object({{"frameId", "F1"}, {"url", "http://127.0.0.1/page#news"}}));
  PageEvent("Page.frameStoppedLoading", Object({{"frameId", "F1"}}));
  // The last loading line needs the history answer, and that request is sent while the stop event
  // is handled. Settle alone could finish before the answer arrives, so the request is awaited
  // first.
  peer_.WaitFor("Page.getNavigationHistory");
  Settle();
  // The status in the end line was kept from the response of R1 until the frame stopped loading.
  EXPECT_THAT(client_->Lines(),
              ElementsAre("address main http://127.0.0.1/page", "start main",
                          "address sub http://127.0.0.1/ad", "start sub",
                          "address main http://127.0.0.1/page#news", "end 200", "loading 010"));
}

TEST_F(EngineTest, AFailedDocumentIsAnErrorAndNotALoadEnd) {
  CreateBrowser();
  // Makes F1 known as the main frame first, since the failing load below brings no frameNavigated
  // of its own.
  PageEvent("Page.frameNavigated",
            Object({{"frame", Object({{"id", "F1"}, {"url", "about:blank"}})}}));
  Settle();
  client_->Clear();
  PageEvent("Network.requestWillBeSent",
            Object({{"requestId", "R2"},
                    {"type", "Document"},
                    {"frameId", "F1"},
                    {"request", Object({{"url", "http://127.0.0.1:1/"}})}}));
  PageEvent("Network.loadingFailed",
            Object({{"requestId", "R2"}, {"errorText", "net::ERR_CONNECTION_REFUSED"}}));
  // R9 was never announced as a document request, so its failure must not add a second error line.
  PageEvent("Network.loadingFailed",
            Object({{"requestId", "R9"}, {"errorText", "net::ERR_FAILED"}}));
  PageEvent("Page.frameStoppedLoading", Object({{"frameId", "F1"}}));
  peer_.WaitFor("Page.getNavigationHistory");
  Settle();
  // -102 is Chromium's number for the refused connection. The failure event carries just the
  // request id, so the address comes from the request noted under R2. The stop that follows adds
  // no end line.
  EXPECT_THAT(
      client_->Lines(),
      ElementsAre("error -102 net::ERR_CONNECTION_REFUSED http://127.0.0.1:1/", "loading 000"));
}

TEST_F(EngineTest, WronglyTypedFieldsDropOnlyTheirOwnEvent) {
  CreateBrowser();
  PageEvent("Page.frameNavigated",
            Object({{"frame", Object({{"id", "F1"}, {"url", "about:blank"}})}}));
  Settle();
  client_->Clear();
  // The counter belongs to the running engine, so the test compares against its value at this
  // point.
  int refused = cef_engine::Engine::Get().refused_messages();
  // The first of three events whose main part has the wrong type: text for the frame, a number for
  // targetInfo, text for the request. These are the three the counter must show.
  PageEvent("Page.frameNavigated", Object({{"frame", "F1"}}));
  peer_.SendEvent("Target.targetInfoChanged", Object({{"targetInfo", 5}}), "");
  PageEvent("Network.requestWillBeSent", Object({{"requestId", "R3"},
                                                 {"type", "Document"},
                                                 {"frameId", "F1"},
                                                 {"request", "http://127.0.0.1/"}}));
  PageEvent("Network.requestWillBeSent",
            Object({{"requestId", "R4"},
                    {"type", "Document"},
                    {"frameId", "F1"},
                    {"request", Object({{"url", "http://127.0.0.1:1/"}})}}));
  // The status is far outside the range of an int. It adds nothing to the counter, and R4 is still
  // followed to its failure.
  PageEvent("Network.responseReceived", Object({{"requestId", "R4"},
                                                {"type", "Document"},
                                                {"frameId", "F1"},
                                                {"response", Object({{"status", 1e20}})}}));
  // Text in canceled does not count as true, so the failure is still reported as an error.
  PageEvent("Network.loadingFailed", Object({{"requestId", "R4"},
                                             {"errorText", "net::ERR_CONNECTION_REFUSED"},
                                             {"canceled", "yes"}}));
  PageEvent("Page.frameStoppedLoading", Object({{"frameId", "F1"}}));
  peer_.WaitFor("Page.getNavigationHistory");
  Settle();
  EXPECT_THAT(
      client_->Lines(),
      ElementsAre("error -102 net::ERR_CONNECTION_REFUSED http://127.0.0.1:1/", "loading 000"));
  EXPECT_EQ(cef_engine::Engine::Get().refused_messages(), refused + 3);
}

TEST_F(EngineTest, DialogsAreDismissedUnlessTheHandlerAnswersLater) {
  CreateBrowser();
  // The client does not take this dialog over, so the runtime itself has to answer. An open dialog
  // blocks its page.
  PageEvent("Page.javascriptDialogOpening", Object({{"type", "confirm"}, {"message", "Sure?"}}));
  PeerRequest dismissed = peer_.WaitFor("Page.handleJavaScriptDialog");
  EXPECT_FALSE(dismissed.params["accept"].asBool());
  EXPECT_EQ(dismissed.session_id, FakeDevToolsPeer::SessionOf(1));

  client_->answer_dialogs_later = true;
  PageEvent("Page.javascriptDialogOpening", Object({{"type", "prompt"}, {"message", "Name?"}}));
  // The client stores the dialog's callback on the runtime thread, so it is there to use only
  // after this wait.
  Settle();
  // The first answer wins. The second call must send nothing, because the dialog is already gone.
  client_->held_dialog->Continue(true, "Ann");
  client_->held_dialog->Continue(false, "");
  PeerRequest answered = peer_.WaitFor("Page.handleJavaScriptDialog");
  EXPECT_TRUE(answered.params["accept"].asBool());
  EXPECT_EQ(answered.params["promptText"].asString(), "Ann");
  // Gives a wrongly sent third answer time to reach the peer before they are counted: one for the
  // confirm, one for the prompt.
  Settle();
  int answers = 0;
  for (const PeerRequest& request : peer_.Requests())
    answers += request.method == "Page.handleJavaScriptDialog";
  EXPECT_EQ(answers, 2);
  // The created line is in the list too, so these are looked for among the others.
  EXPECT_THAT(client_->Lines(), IsSupersetOf({"dialog 1 Sure?", "dialog 2 Name?"}));
}

TEST_F(EngineTest, PageMessagesArriveAsProcessMessagesAndBadOnesAreIgnored) {
  CreateBrowser();
  client_->Clear();
  auto binding = [&](const std::string& name, const std::string& payload) {
    PageEvent("Runtime.bindingCalled", Object({{"name", name}, {"payload", payload}}));
  };
  // Each argument keeps its type: text, even text that is itself JSON, stays a string, and 0
  // becomes an int.
  binding("__tovCefSend", R"({"name":"CallCppFunction","args":["getUser","{\"a\":1}",0]})");
  binding("__tovCefSend", R"({"name":"FocusedNodeChanged","args":[true]})");
  // The payload is a good one, but the binding has another name.
  binding("other", R"({"name":"CallCppFunction","args":[]})");
  binding("__tovCefSend", "not json");
  // From here on the payload is valid JSON of the wrong shape: an object as an argument, a number
  // as the name, and nine arguments, which is over the limit.
  binding("__tovCefSend", R"({"name":"CallCppFunction","args":[{"deep":1}]})");
  binding("__tovCefSend", R"({"name":7,"args":[]})");
  binding("__tovCefSend", R"({"name":"x","args":[1,2,3,4,5,6,7,8,9]})");
  Settle();
  EXPECT_THAT(client_->Lines(), ElementsAre("message 1 CallCppFunction s:getUser s:{\"a\":1} i:0",
                                            "message 1 FocusedNodeChanged b:true"));
}

TEST_F(EngineTest, AMessageToThePageIsEvaluatedAsOneJsonArgument) {
  CreateBrowser();
  CefRefPtr<CefProcessMessage> message = CefProcessMessage::Create("ExecuteJsCallback");
  message->GetArgumentList()->SetInt(0, 3);
  message->GetArgumentList()->SetBool(1, true);
  // The argument is JSON text with an escaped quote inside, so it needs escaping a second time
  // when it becomes a string in the message.
  message->GetArgumentList()->SetString(2, "{\"message\":\"a\\\"b</script>\"}");
  ASSERT_TRUE(client_->last_browser->SendProcessMessage(PID_RENDERER, message));
  PeerRequest evaluate = peer_.WaitFor("Runtime.evaluate", FakeDevToolsPeer::SessionOf(1));
  // The check before the call makes the expression harmless in a page that has no receiver.
  // Quoting the inner text again turns its backslash and quote into two backslashes, one more and
  // the quote, so the text cannot end the string early. The script tag stays as it is, because the
  // expression is evaluated and not put into HTML.
  EXPECT_EQ(evaluate.params["expression"].asString(),
            "globalThis.__tovCefReceive && globalThis.__tovCefReceive({\"args\":[3,true,"
            "\"{\\\"message\\\":\\\"a\\\\\\\"b</script>\\\"}\"],\"name\":\"ExecuteJsCallback\"})");
  // A browser can send towards its page only, so the other process id is refused.
  EXPECT_FALSE(client_->last_browser->SendProcessMessage(PID_BROWSER, message));
}

TEST_F(EngineTest, TitlesCrashesAndTheEngineGoingAwayReachTheHandlers) {
  CreateBrowser();
  client_->Clear();
  Json::Value info = Object({{"targetId", FakeDevToolsPeer::TargetOf(1)}, {"title", "News"}});
  peer_.SendEvent("Target.targetInfoChanged", Object({{"targetInfo", info}}));
  // The same title again must not reach the client twice.
  peer_.SendEvent("Target.targetInfoChanged", Object({{"targetInfo", info}}));
  PageEvent("Inspector.targetCrashed", Json::Value(Json::objectValue));
  // Has to come before the disconnect, so that the title and the crash are handled while the pipe
  // still works.
  Settle();
  peer_.Disconnect();
  // The text is made before shutdown, while the client's browser can still be asked for its id.
  std::string closing = Closing();
  CefShutdown();
  // 2 is the CEF status for a crashed process. The closing line is there once, although the engine
  // had gone before the shutdown.
  EXPECT_THAT(client_->Lines(), ElementsAre("title News", "terminated 2", closing));
}

TEST_F(EngineTest, ThePagesOwnTitleIsReadOnceItsDocumentIsThere) {
  Json::Value title(Json::objectValue);
  // Runtime.evaluate wraps its value in an object with a type, which sits in the result member of
  // the answer.
  title["result"]["type"] = "string";
  title["result"]["value"] = "Weekly news";
  peer_.SetResult("Runtime.evaluate", title);
  CreateBrowser();
  client_->Clear();
  PageEvent("Page.domContentEventFired", Json::Value(Json::objectValue));
  EXPECT_EQ(peer_.WaitFor("Runtime.evaluate", FakeDevToolsPeer::SessionOf(1))
                .params["expression"]
                .asString(),
            "document.title");
  // The load event has the title read again. It has not changed, so the client still hears of it
  // once.
  PageEvent("Page.loadEventFired", Json::Value(Json::objectValue));
  peer_.WaitFor("Runtime.evaluate", FakeDevToolsPeer::SessionOf(1));
  Settle();
  EXPECT_THAT(client_->Lines(), ElementsAre("title Weekly news"));
}

TEST_F(EngineTest, DeveloperToolsOpenOnceAsABrowserOfTheirClientAndCloseWithThePage) {
  CreateBrowser();
  CefRefPtr<CefBrowser> page = client_->last_browser;
  CefRefPtr<RecordingClient> tools_client = new RecordingClient;
  page->GetHost()->ShowDevTools(OffScreen(), tools_client, CefBrowserSettings(), CefPoint());
  // The second call comes while the tools are opening or open and must not lead to another
  // request, as the count below checks.
  page->GetHost()->ShowDevTools(OffScreen(), tools_client, CefBrowserSettings(), CefPoint());
  EXPECT_EQ(peer_.WaitFor("Target.openDevTools").params["targetId"].asString(),
            FakeDevToolsPeer::TargetOf(1));
  // The front end is set up and run as a page is, but loads nothing of the launcher's.
  std::string tools = FakeDevToolsPeer::SessionOf(2);
  peer_.WaitFor("Runtime.runIfWaitingForDebugger", tools);
  Settle();
  // Browser ids are given out in order, and the tools are the next browser after the page.
  std::string tools_id = std::to_string(page->GetIdentifier() + 1);
  EXPECT_EQ(tools_client->Lines(), std::vector<std::string>{"created " + tools_id});
  std::vector<std::string> opened;
  for (const PeerRequest& request : peer_.Requests())
    opened.push_back(request.method);
  EXPECT_EQ(std::count(opened.begin(), opened.end(), "Target.openDevTools"), 1);
  EXPECT_THAT(peer_.MethodsOf(tools), ::testing::Not(::testing::Contains("Page.navigate")));

  page->GetHost()->CloseDevTools();
  EXPECT_EQ(peer_.WaitFor("Target.closeTarget").params["targetId"].asString(),
            FakeDevToolsPeer::TargetOf(2));
  // Asking to close is not the end: the client hears of the closing when the engine reports the
  // session detached, which the test sends by hand.
  peer_.SendEvent("Target.detachedFromTarget", Object({{"sessionId", tools}}));
  Settle();
  EXPECT_THAT(tools_client->Lines(), ElementsAre("created " + tools_id, "closing " + tools_id));

  // Opened again, they close when their page does.
  page->GetHost()->ShowDevTools(OffScreen(), tools_client, CefBrowserSettings(), CefPoint());
  peer_.WaitFor("Runtime.runIfWaitingForDebugger", FakeDevToolsPeer::SessionOf(3));
  // The page goes away without a call to CloseDevTools, and its tools must be closed with it.
  peer_.SendEvent("Target.detachedFromTarget",
                  Object({{"sessionId", FakeDevToolsPeer::SessionOf(1)}}));
  EXPECT_EQ(peer_.WaitFor("Target.closeTarget").params["targetId"].asString(),
            FakeDevToolsPeer::TargetOf(3));
}

TEST_F(EngineTest, DeveloperToolsClosedWhileOpeningAreClosedOnArrival) {
  CreateBrowser();
  // With the answer held, the launcher does not yet know which target the tools will be.
  peer_.Hold("Target.openDevTools");
  CefRefPtr<CefBrowserHost> host = client_->last_browser->GetHost();
  CefRefPtr<RecordingClient> tools_client = new RecordingClient;
  host->ShowDevTools(OffScreen(), tools_client, CefBrowserSettings(), CefPoint());
  PeerRequest open = peer_.WaitFor("Target.openDevTools");
  // There is no target to close at this moment, so the wish has to be kept until one is known.
  host->CloseDevTools();
  // Makes sure the close has been taken in before the page attaches.
  Flush();
  // The page attaches before the answer names D1 as the tools' target. It must be neither set up
  // meanwhile nor forgotten.
  peer_.AttachDevToolsPage("D1", "DS1");
  Json::Value result(Json::objectValue);
  result["targetId"] = "D1";
  peer_.Reply(open.id, result);
  EXPECT_EQ(peer_.WaitFor("Target.closeTarget").params["targetId"].asString(), "D1");
  Settle();
  // The tools never became a browser for this client, so it hears of neither a creation nor a
  // closing.
  EXPECT_TRUE(tools_client->Lines().empty());
  EXPECT_TRUE(peer_.MethodsOf("DS1").empty());
}

TEST_F(EngineTest, ShutdownClosesTheBrowsersThenTheEngine) {
  CreateBrowser();
  client_->Clear();
  // Read now because the browser is closed by the shutdown below.
  std::string closing = Closing();
  CefShutdown();
  std::vector<std::string> methods;
  for (const PeerRequest& request : peer_.Requests())
    methods.push_back(request.method);
  // Stops the test when there are too few requests, since the subtraction below would wrap around.
  ASSERT_GE(methods.size(), 2u);
  // The page goes first and the engine last; once Browser.close is sent, the engine can no longer
  // be counted on to close a page.
  EXPECT_EQ(methods[methods.size() - 2], "Target.closeTarget");
  EXPECT_EQ(methods.back(), "Browser.close");
  EXPECT_THAT(client_->Lines(), ElementsAre(closing));
  EXPECT_FALSE(cef_engine::Engine::Get().running());
  // After shutdown a new browser is refused at once rather than left waiting for an engine.
  EXPECT_FALSE(
      CefBrowserHost::CreateBrowser(CefWindowInfo(), client_, "", CefBrowserSettings(), nullptr));
}

}  // namespace

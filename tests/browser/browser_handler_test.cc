// The browser handler between the runtime and a web view: browsers kept and counted, popups,
// dialogs, loads, quotas, frames and page messages, each answered by the launcher's rules.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "browser/cef_manager.h"
#include "tests/browser/browser_fixture.h"

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::Not;

// Adds the browser's number as text, which the recorded creation and close lines end with.
class BrowserHandlerTest : public BrowserFixture {
 protected:
  std::string Id(CefRefPtr<CefBrowser> browser) { return std::to_string(browser->GetIdentifier()); }
};

TEST_F(BrowserHandlerTest, ABrowserIsKeptCountedAndRunsTheTasksQueuedForIt) {
  // The manager is shared by the whole process, so the count is compared with its value at the
  // start and not with fixed numbers.
  int count = tov_comp::CefManager::GetInstance()->browser_count();
  std::vector<std::string> ran;
  ui_.RunSync([&] {
    handler_->AddAfterCreateTask([&] { ran.push_back("first"); });
    // Queueing returns a callable that withdraws that one task. It is called before a browser
    // exists, so the task is gone when the queue is run.
    tov_comp::UnregisterCallback cancel =
        handler_->AddAfterCreateTask([&] { ran.push_back("cancelled"); });
    cancel();
  });
  // This returns only after the UI thread has been flushed, so the list and the delegate's lines
  // can be read from the test thread afterwards.
  CreateBrowser(1);
  CefRefPtr<CefBrowser> browser = handler_->GetBrowser();
  ASSERT_TRUE(browser);
  EXPECT_EQ(tov_comp::CefManager::GetInstance()->browser_count(), count + 1);
  EXPECT_THAT(ran, ElementsAre("first"));
  EXPECT_THAT(delegate_.Lines(), ElementsAre("after created " + Id(browser)));
  // A task queued now waits for the next browser.
  ui_.RunSync([&] { handler_->AddAfterCreateTask([&] { ran.push_back("second"); }); });
  // Nothing new runs although a browser is already there: creating a browser empties the queue,
  // adding to it does not.
  Settle();
  EXPECT_THAT(ran, ElementsAre("first"));
  CreateBrowser(2);
  EXPECT_THAT(ran, ElementsAre("first", "second"));
  EXPECT_FALSE(delegate_.posted_off_ui_thread);
}

TEST_F(BrowserHandlerTest, ClosingTheCurrentBrowserBringsBackTheLastOneReloaded) {
  int count = tov_comp::CefManager::GetInstance()->browser_count();
  CreateBrowser(1);
  CefRefPtr<CefBrowser> first = handler_->GetBrowser();
  CreateBrowser(2);
  CefRefPtr<CefBrowser> second = handler_->GetBrowser();
  EXPECT_FALSE(first->IsSame(second));
  // Drops the creation lines, so that only the close is left to compare.
  delegate_.Clear();
  // The page ends from the engine's side: its session is detached without a close call on the
  // handler.
  peer_.SendEvent("Target.detachedFromTarget",
                  Object({{"sessionId", FakeDevToolsPeer::SessionOf(2)}}));
  // The reload goes to session 1, the page that becomes current again. Waiting for it first and
  // settling afterwards lets the posted close report arrive before the lines are read.
  peer_.WaitFor("Page.reload", FakeDevToolsPeer::SessionOf(1));
  Settle();
  EXPECT_TRUE(handler_->GetBrowser()->IsSame(first));
  // Two browsers were added and one has gone, which leaves one more than at the start.
  EXPECT_EQ(tov_comp::CefManager::GetInstance()->browser_count(), count + 1);
  EXPECT_THAT(delegate_.Lines(), ElementsAre("before close " + Id(second)));
}

TEST_F(BrowserHandlerTest, CloseAllBrowserClosesEveryBrowserOfTheHandler) {
  CreateBrowser(1);
  CreateBrowser(2);
  ui_.RunSync([&] { handler_->CloseAllBrowser(); });
  // A braced list evaluates its elements from left to right and each wait takes the next matching
  // request, so the list holds the targets in the order the handler closed them, the older browser
  // first.
  std::vector<std::string> closed = {
      peer_.WaitFor("Target.closeTarget").params["targetId"].asString(),
      peer_.WaitFor("Target.closeTarget").params["targetId"].asString()};
  EXPECT_THAT(closed, ElementsAre(FakeDevToolsPeer::TargetOf(1), FakeDevToolsPeer::TargetOf(2)));
}

TEST_F(BrowserHandlerTest, APopupLoadsInTheViewOnlyWhenTheDelegateSaysSo) {
  CreateBrowser(1);
  delegate_.Clear();
  auto open = [&](const std::string& url) {
    PageEvent(1, "Page.windowOpen",
              Object({{"url", url}, {"windowName", "_blank"}, {"userGesture", true}}));
  };
  open("http://127.0.0.1/refused");
  // An empty address is not put to the delegate at all, which is why the expected lines have no
  // entry for it.
  open("");
  // Both popups must be decided while the delegate still refuses. Without this wait the first one
  // could meet the changed answer and be loaded.
  Settle();
  delegate_.load_popups_here = true;
  open("http://127.0.0.1/here");
  PeerRequest navigate = peer_.WaitFor("Page.navigate", FakeDevToolsPeer::SessionOf(1));
  EXPECT_EQ(navigate.params["url"].asString(), "http://127.0.0.1/here");
  Settle();
  // The delegate is asked about each popup that has an address; its answer decides only whether
  // the page navigates there.
  EXPECT_THAT(delegate_.Lines(), ElementsAre("before popup http://127.0.0.1/refused",
                                             "before popup http://127.0.0.1/here"));
  // The list holds everything the peer was sent, so this also rules out a navigation that happened
  // before the accepted one.
  for (const PeerRequest& request : peer_.Requests())
    EXPECT_NE(request.params["url"].asString(), "http://127.0.0.1/refused");
}

TEST_F(BrowserHandlerTest, APopupWithoutADelegateLoadsInTheCurrentBrowser) {
  CreateBrowser(1);
  ui_.RunSync([this] { handler_->SetHandlerDelegate(nullptr); });
  PageEvent(1, "Page.windowOpen", Object({{"url", "http://127.0.0.1/next"}}));
  // CreateBrowser has already used up the navigation to the first page, so this wait can only be
  // met by the popup's address.
  EXPECT_EQ(peer_.WaitFor("Page.navigate", FakeDevToolsPeer::SessionOf(1)).params["url"].asString(),
            "http://127.0.0.1/next");
}

TEST_F(BrowserHandlerTest, PageDialogsAreDroppedAndThePageGoesOn) {
  CreateBrowser(1);
  for (const char* type : {"alert", "confirm", "prompt"}) {
    // A page stands still until its dialog is answered, so dropping a dialog still needs a reply.
    // For each of the three types that reply is a refusal.
    PageEvent(1, "Page.javascriptDialogOpening", Object({{"type", type}, {"message", "Hi"}}));
    PeerRequest answer =
        peer_.WaitFor("Page.handleJavaScriptDialog", FakeDevToolsPeer::SessionOf(1));
    EXPECT_FALSE(answer.params["accept"].asBool()) << type;
  }
}

TEST_F(BrowserHandlerTest, LoadsAndErrorsArePostedToTheDelegateOnTheUiThread) {
  CreateBrowser(1);
  delegate_.Clear();
  PageEvent(1, "Page.frameNavigated",
            Object({{"frame", Object({{"id", "F1"}, {"url", "http://127.0.0.1/page"}})}}));
  // The events are tied together by their identifiers: request R1 belongs to frame F1, and the
  // failure that follows names only R1. The failed address in the expected line therefore has to
  // be remembered from this request.
  PageEvent(1, "Network.requestWillBeSent",
            Object({{"requestId", "R1"},
                    {"type", "Document"},
                    {"frameId", "F1"},
                    {"request", Object({{"url", "http://127.0.0.1:9/"}})}}));
  // The engine gives the error as text alone, while the delegate also gets the number -105 that
  // belongs to it.
  PageEvent(1, "Network.loadingFailed",
            Object({{"requestId", "R1"}, {"errorText", "net::ERR_NAME_NOT_RESOLVED"}}));
  PageEvent(1, "Inspector.targetCrashed", Json::Value(Json::objectValue));
  Settle();
  EXPECT_THAT(delegate_.Lines(),
              ElementsAre("address http://127.0.0.1/page", "load start",
                          "load error -105 net::ERR_NAME_NOT_RESOLVED http://127.0.0.1:9/",
                          "terminated 2"));
  EXPECT_FALSE(delegate_.posted_off_ui_thread);
}

TEST_F(BrowserHandlerTest, ADetachedDelegateHearsNothingMore) {
  CreateBrowser(1);
  ui_.RunSync([this] { handler_->SetHandlerDelegate(nullptr); });
  // Cleared after detaching, so that no line from the creation can be taken for a later report.
  delegate_.Clear();
  PageEvent(1, "Page.frameNavigated",
            Object({{"frame", Object({{"id", "F1"}, {"url", "http://x/"}})}}));
  // With a delegate attached this message would give a "cpp func" line, so the test covers page
  // messages as well as address changes.
  PageEvent(1, "Runtime.bindingCalled",
            Object({{"name", "__tovCefSend"},
                    {"payload", R"({"name":"CallCppFunction","args":["f","{}",0]})"}}));
  Settle();
  EXPECT_TRUE(delegate_.Lines().empty());
}

// Keeps the answers in the order given, so one object can serve a whole series of requests.
class ScriptedRequestCallback : public CefRequestCallback {
 public:
  void Continue(bool allow) override { answers.push_back(allow); }
  std::vector<bool> answers;
};

TEST_F(BrowserHandlerTest, StorageQuotaIsGrantedUpToTwentyMebibytes) {
  CefRefPtr<ScriptedRequestCallback> callback = new ScriptedRequestCallback;
  // 20971520 is 20 * 1024 * 1024 and is still granted, while one byte more is refused. There is no
  // lower bound, so -1 is granted too. The returned true says only that the request was answered,
  // which is why it is the same for the refused size.
  for (int64_t size : {int64_t{0}, int64_t{20971520}, int64_t{20971521}, int64_t{-1}})
    EXPECT_TRUE(handler_->OnQuotaRequest(nullptr, "http://127.0.0.1", size, callback));
  EXPECT_THAT(callback->answers, ElementsAre(true, true, false, true));
}

TEST_F(BrowserHandlerTest, FixedPoliciesNeedNoDelegate) {
  CefRefPtr<CefMenuModel> menu = new CefMenuModel;
  handler_->OnBeforeContextMenu(nullptr, nullptr, nullptr, menu);
  EXPECT_EQ(menu->GetCount(), 0);
  // True tells the runtime that the message has been dealt with, which keeps it out of the
  // runtime's own console output.
  EXPECT_TRUE(handler_->OnConsoleMessage(nullptr, "secret", "page.js", 1));
  bool suppress = false;
  // False with suppress set means that no dialog is shown and the page goes on. True would promise
  // a later answer through the callback, which is null here.
  EXPECT_FALSE(handler_->OnJSDialog(nullptr, "", JSDIALOGTYPE_ALERT, "x", "", nullptr, suppress));
  EXPECT_TRUE(suppress);
  EXPECT_THAT(delegate_.Lines(), Not(Contains("context menu")));
}

TEST_F(BrowserHandlerTest, TheViewRectIsZeroUntilSetAndFramesGrowTheBufferOnly) {
  // The rectangle starts with other values, so the zeros below must have been written by the
  // handler.
  CefRect rect(1, 1, 1, 1);
  EXPECT_TRUE(handler_->GetViewRect(nullptr, rect));
  EXPECT_EQ(rect, CefRect(0, 0, 0, 0));
  // The rectangle is given by its edges within the window, and the page sees only its size: 810 -
  // 10 = 800 by 620 - 20 = 600, with the origin at zero.
  ui_.RunSync([&] { handler_->SetViewRect(RECT{10, 20, 810, 620}); });
  cef_engine::Engine::Get().FlushForTesting();
  EXPECT_TRUE(handler_->GetViewRect(nullptr, rect));
  EXPECT_EQ(rect, CefRect(0, 0, 800, 600));

  std::vector<unsigned char> big(4 * 4 * 4, 7);
  std::vector<unsigned char> small(2 * 2 * 4, 9);
  handler_->OnPaint(nullptr, PET_VIEW, {}, big.data(), 4, 4);
  // Each frame is painted before the next one arrives, so each line shows its own pixels.
  ui_.Flush();
  handler_->OnPaint(nullptr, PET_VIEW, {}, small.data(), 2, 2);
  ui_.Flush();
  // The first frame needs 4 * 4 * 4 = 64 bytes and the buffer holds one more, 65. The second needs
  // only 16 but the buffer is not shrunk, so its length does not tell the size of the frame; the
  // width and height passed along do.
  EXPECT_THAT(delegate_.Lines(),
              ElementsAre("paint 4x4 buffer 65 first 7", "paint 2x2 buffer 65 first 9"));
}

TEST_F(BrowserHandlerTest, FramesWaitingTogetherPaintWithTheSizeOfTheirPixels) {
  std::vector<unsigned char> big(4 * 4 * 4, 7);
  std::vector<unsigned char> small(2 * 2 * 4, 9);
  std::vector<unsigned char> popup(3 * 3 * 4, 5);
  // The UI thread is held, so that all three frames wait together.
  ui_.RunSync([&] {
    // The pixels are stored at once, while the report to the delegate waits for the UI thread. The
    // second frame thus replaces the first before either report runs, and both reports must give
    // 2x2: a report of 4x4 would describe pixels no longer there.
    handler_->OnPaint(nullptr, PET_VIEW, {}, big.data(), 4, 4);
    handler_->OnPaint(nullptr, PET_VIEW, {}, small.data(), 2, 2);
    // Popup pixels have a buffer of their own, 3 * 3 * 4 + 1 = 37 bytes, so they do not disturb
    // the view's frame.
    handler_->OnPaint(nullptr, PET_POPUP, {}, popup.data(), 3, 3);
  });
  ui_.Flush();
  EXPECT_THAT(delegate_.Lines(),
              ElementsAre("paint 2x2 buffer 65 first 9", "paint 2x2 buffer 65 first 9",
                          "paint 3x3 buffer 37 first 5"));
}

TEST_F(BrowserHandlerTest, ASizeSetBeforeTheHandlerKnowsItsBrowserReachesThePage) {
  // The UI thread is held while the page is set up and reported, so that the size comes after
  // the page is ready but before the handler has taken its browser.
  ui_.RunSync([&] {
    // The fixture's own CreateBrowser cannot be used here: it flushes the UI thread, which this
    // lambda occupies, and it waits for a navigation, which an empty address may not bring.
    ASSERT_TRUE(CefBrowserHost::CreateBrowser(CefWindowInfo(), handler_, "", CefBrowserSettings(),
                                              nullptr));
    peer_.WaitFor("Runtime.runIfWaitingForDebugger", FakeDevToolsPeer::SessionOf(1));
    cef_engine::Engine::Get().FlushForTesting();
    handler_->SetViewRect(RECT{0, 0, 320, 240});
    cef_engine::Engine::Get().FlushForTesting();
    // Confirms the order the test depends on: the handler takes its browser in a task that is
    // still queued behind this lambda.
    EXPECT_EQ(handler_->GetBrowser(), nullptr);
  });
  EXPECT_EQ(peer_.WaitFor("Emulation.setDeviceMetricsOverride", FakeDevToolsPeer::SessionOf(1))
                .params["width"]
                .asInt(),
            320);
}

TEST_F(BrowserHandlerTest, TheEnginesFramesArePaintedWholeAndAcknowledged) {
  CreateBrowser(1);
  peer_.WaitFor("Page.startScreencast", FakeDevToolsPeer::SessionOf(1));
  delegate_.Clear();
  // 3 x 2 pixels of red 10, green 20, blue 30, opaque.
  const char* png =
      "iVBORw0KGgoAAAANSUhEUgAAAAMAAAACCAYAAACddGYaAAAAEUlEQVR4nGPgEpH7D8MMyBwAV1kHYzmDy0UAAAAASUVO"
      "RK5CYII=";
  PageEvent(1, "Page.screencastFrame", Object({{"data", png}, {"sessionId", 5}}));
  // The acknowledgement repeats the frame's number. The engine holds back further frames until it
  // gets one.
  EXPECT_EQ(peer_.WaitFor("Page.screencastFrameAck").params["sessionId"].asInt(), 5);
  // This frame and the next give no paint line but are acknowledged all the same. If a bad frame
  // went unanswered, the stream of frames would stall.
  PageEvent(1, "Page.screencastFrame", Object({{"data", "bm90IGEgcG5n"}, {"sessionId", 6}}));
  PageEvent(1, "Page.screencastFrame", Object({{"data", "%%%"}, {"sessionId", 7}}));
  EXPECT_EQ(peer_.WaitFor("Page.screencastFrameAck").params["sessionId"].asInt(), 6);
  EXPECT_EQ(peer_.WaitFor("Page.screencastFrameAck").params["sessionId"].asInt(), 7);
  Settle();
  // 3 * 2 * 4 = 24 bytes and the spare one make 25. The first byte is the blue value 30, since a
  // pixel is stored as blue, green, red, alpha.
  EXPECT_THAT(delegate_.Lines(), ElementsAre("paint 3x2 buffer 25 first 30"));
}

TEST_F(BrowserHandlerTest, APageCallIsAnsweredThatTheFunctionDoesNotExist) {
  CreateBrowser(1);
  delegate_.Clear();
  PageEvent(
      1, "Runtime.bindingCalled",
      Object({{"name", "__tovCefSend"},
              {"payload", R"({"name":"CallCppFunction","args":["getUser","{\"id\":7}",4]})"}}));
  // The answer goes back as a script run in the page. It repeats the call's number, 4, by which
  // the page finds the callback that is waiting.
  PeerRequest answer = peer_.WaitFor("Runtime.evaluate", FakeDevToolsPeer::SessionOf(1));
  EXPECT_NE(
      answer.params["expression"].asString().find(
          R"({"args":[4,true,"{\"message\":\"Function does not exist.\"}"],"name":"ExecuteJsCallback"})"),
      std::string::npos)
      << answer.params["expression"].asString();
  // The message puts the text before the number, while the recorded line has the number first: 12,
  // then {}.
  PageEvent(1, "Runtime.bindingCalled",
            Object({{"name", "__tovCefSend"},
                    {"payload", R"({"name":"ExecuteCppCallback","args":["{}",12]})"}}));
  // The focus state is kept in the handler for IsCurFieldEditable and is not passed on, so no line
  // is expected for it.
  PageEvent(1, "Runtime.bindingCalled",
            Object({{"name", "__tovCefSend"},
                    {"payload", R"({"name":"FocusedNodeChanged","args":[true]})"}}));
  Settle();
  EXPECT_TRUE(handler_->IsCurFieldEditable());
  EXPECT_THAT(delegate_.Lines(),
              ElementsAre("cpp func getUser {\"id\":7} 4", "cpp callback 12 {}"));
}

}  // namespace

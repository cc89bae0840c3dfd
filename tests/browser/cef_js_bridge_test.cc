// The bridge's launcher side: which native function answers a page call, the answer's fixed
// message, and answers of page functions handed to their waiting callback.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/browser/browser_fixture.h"

namespace {

using ::testing::ElementsAre;

// Each test drives a CefJSBridge directly and checks its return values. For page calls it also
// checks the script that reaches the scripted peer: AnswerOf reads the expression of browser n's
// Runtime.evaluate request. Answer wraps an args array of call id, error flag and JSON text in the
// receiving call, so the comparison covers the whole script.
class CefJSBridgeTest : public BrowserFixture {
 protected:
  std::string AnswerOf(int n) {
    return peer_.WaitFor("Runtime.evaluate", FakeDevToolsPeer::SessionOf(n))
        .params["expression"]
        .asString();
  }
  static std::string Answer(const std::string& args) {
    return "globalThis.__tovCefReceive && globalThis.__tovCefReceive({\"args\":" + args +
           ",\"name\":\"ExecuteJsCallback\"})";
  }
};

TEST_F(CefJSBridgeTest, TheAnswerToAnUnknownFunctionIsTheFixedError) {
  // The text is 24 characters, with 12 before it and 2 after it in the JSON object, so 38.
  EXPECT_EQ(std::string(tov_comp::kFunctionDoesNotExist).size(), 38u);
  CreateBrowser(1);
  tov_comp::CefJSBridge bridge;
  // False means no function was found, yet the page is still answered: call id 0 with the error
  // flag set.
  EXPECT_FALSE(bridge.ExecuteCppFunc("anything", "{}", 0, handler_->GetBrowser()));
  EXPECT_EQ(AnswerOf(1), Answer(R"([0,true,"{\"message\":\"Function does not exist.\"}"])"));
}

TEST_F(CefJSBridgeTest, AFunctionForOneBrowserIsPreferredOverOneForEvery) {
  CreateBrowser(1);
  CefRefPtr<CefBrowser> first = handler_->GetBrowser();
  CreateBrowser(2);
  CefRefPtr<CefBrowser> second = handler_->GetBrowser();
  tov_comp::CefJSBridge bridge;
  std::vector<std::string> calls;
  bridge.RegisterCppFunc("who",
                         [&](const std::string& params, tov_comp::ReportResultFunction reply) {
                           calls.push_back("any " + params);
                           reply(false, "{\"who\":\"any\"}");
                         });
  bridge.RegisterCppFunc(
      "who",
      [&](const std::string& params, tov_comp::ReportResultFunction reply) {
        calls.push_back("first " + params);
        reply(false, "{\"who\":\"first\"}");
      },
      first->GetIdentifier());
  // The same name is called from both browsers, with ids 5 and 6 to tell the answers apart. The
  // second browser has no entry of its own and falls back to the general one.
  ui_.RunSync([&] {
    EXPECT_TRUE(bridge.ExecuteCppFunc("who", "{\"n\":1}", 5, first));
    EXPECT_TRUE(bridge.ExecuteCppFunc("who", "{\"n\":2}", 6, second));
  });
  ui_.Flush();
  EXPECT_THAT(calls, ElementsAre("first {\"n\":1}", "any {\"n\":2}"));
  EXPECT_EQ(AnswerOf(1), Answer(R"([5,false,"{\"who\":\"first\"}"])"));
  EXPECT_EQ(AnswerOf(2), Answer(R"([6,false,"{\"who\":\"any\"}"])"));
}

TEST_F(CefJSBridgeTest, APageFunctionsAnswerReachesItsCallbackOnceOnTheUiThread) {
  tov_comp::CefJSBridge bridge;
  std::vector<std::string> results;
  bool on_ui = true;
  bridge.AddPendingCallback(0, [&](const std::string& json) {
    on_ui = on_ui && ThreadRegistry::CurrentThreadId() == kThreadUI;
    results.push_back(json);
  });
  // An id nobody waits for is refused. Id 0 is a valid id, and its first answer uses the entry up,
  // so the next one returns false.
  EXPECT_FALSE(bridge.ExecuteCppCallbackFunc(3, "{\"x\":1}"));
  EXPECT_TRUE(bridge.ExecuteCppCallbackFunc(0, "{\"x\":2}"));
  EXPECT_FALSE(bridge.ExecuteCppCallbackFunc(0, "{\"x\":3}"));
  ui_.Flush();
  EXPECT_THAT(results, ElementsAre("{\"x\":2}"));
  EXPECT_TRUE(on_ui);
}

}  // namespace

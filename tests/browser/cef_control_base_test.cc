// The web views' common part: loads wait for the browser, the main frame's address is kept and
// its changes reported ignoring fragments, and reports nobody attached to get their defaults.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "browser/cef_control_base.h"
#include "tests/browser/browser_fixture.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

// The least that makes the common part usable: attaching developer tools is a stub, and the
// browser starts with an empty address, so any navigation a test sees comes from LoadURL.
class BareWebView : public tov_comp::CefControlBase {
 public:
  // The handler is reference counted and the runtime may hold it longer than the view lives, so
  // the view withdraws its pointer before it goes.
  ~BareWebView() override {
    if (browser_handler_)
      browser_handler_->SetHandlerDelegate(nullptr);
  }
  bool AttachDevTools(ui::Control*) override { return true; }
  void CreateBrowser() override {
    CefBrowserHost::CreateBrowser(CefWindowInfo(), browser_handler_, CefString(),
                                  CefBrowserSettings(), nullptr);
  }
  // Has to run before CreateBrowser, which passes this handler to the runtime. It is separate so
  // that a test can also load while there is no handler.
  void MakeHandler() {
    browser_handler_ = new tov_comp::BrowserHandler;
    browser_handler_->SetHandlerDelegate(this);
  }
};

using CefControlBaseLoadTest = BrowserFixture;

TEST_F(CefControlBaseLoadTest, LoadsWaitForTheBrowserAndAreDroppedBeforeTheHandlerExists) {
  auto view = std::make_unique<BareWebView>();
  // One task holds the UI thread for all of these steps, so the browser cannot be taken in between
  // and both later loads have to wait in the queue.
  ui_.RunSync([&] {
    // Without a handler there is no queue to put the load in, so it is lost.
    view->LoadURL("http://127.0.0.1/dropped");
    view->MakeHandler();
    view->LoadURL("http://127.0.0.1/first");
    view->LoadURL("http://127.0.0.1/second");
    view->CreateBrowser();
  });
  const char* session = "S1";
  // The handler runs its queued tasks in no fixed order.
  std::vector<std::string> queued = {
      peer_.WaitFor("Page.navigate", session).params["url"].asString(),
      peer_.WaitFor("Page.navigate", session).params["url"].asString()};
  EXPECT_THAT(queued, UnorderedElementsAre("http://127.0.0.1/first", "http://127.0.0.1/second"));
  // The queued loads have gone out, so the browser is known and this one is sent directly.
  ui_.RunSync([&] { view->LoadURL("http://127.0.0.1/third"); });
  EXPECT_EQ(peer_.WaitFor("Page.navigate", session).params["url"].asString(),
            "http://127.0.0.1/third");
  for (const PeerRequest& request : peer_.Requests())
    EXPECT_NE(request.params["url"].asString(), "http://127.0.0.1/dropped");
  // The destructor detaches the view from the handler, which belongs on the UI thread, and has to
  // do so before the fixture shuts the runtime down.
  ui_.RunSync([&] { view.reset(); });
}

// One step in a sequence: the rows share a view, so the old address a row reports is the one left
// by the last main-frame row.
struct AddressCase {
  bool main;
  std::string url;
  std::vector<std::string> reported;
};

TEST(CefControlBaseTest, OnlyMainFrameChangesBeforeTheFragmentAreReportedAsNewAddresses) {
  BareWebView view;
  std::vector<std::string> reported;
  view.AttachUrlChange(
      [&](const std::wstring& url) { reported.push_back("any " + CefString(url).ToString()); });
  view.AttachMainUrlChange([&](const CefString& old_url, const CefString& new_url) {
    reported.push_back("main " + old_url.ToString() + " > " + new_url.ToString());
  });
  const std::vector<AddressCase> cases = {
      {false, "http://a/ad", {"any http://a/ad"}},
      {true, "http://a/x", {"any http://a/x", "main  > http://a/x"}},
      {true, "http://a/x#top", {"any http://a/x#top"}},
      {false, "http://b/", {"any http://b/"}},
      {true, "http://a/y#top", {"any http://a/y#top", "main http://a/x#top > http://a/y#top"}},
      {true, "", {"any ", "main http://a/y#top > "}},
  };
  for (const AddressCase& item : cases) {
    CefRefPtr<CefFrame> frame = new CefFrame(nullptr, 1, "F", item.main);
    frame->set_url(item.url);
    reported.clear();
    view.OnAddressChange(nullptr, frame, item.url);
    EXPECT_EQ(reported, item.reported) << item.url;
  }
  // The empty address of the last row is stored like any other.
  EXPECT_EQ(view.GetURL(), CefString());
  // The cut is at the first #, so the second one goes with it.
  EXPECT_EQ(tov_comp::CefControlBase::GetUrlWithoutFragment("http://a/b#c#d"),
            CefString("http://a/b"));
}

TEST(CefControlBaseTest, ReportsWithoutCallbacksOrBridgeGetTheDefaults) {
  BareWebView view;
  CefWindowInfo window_info;
  CefRefPtr<CefClient> client;
  CefBrowserSettings settings;
  auto popup = [&](const char* url) {
    return view.OnBeforePopup(nullptr, nullptr, url, CefString(), WOD_NEW_FOREGROUND_TAB, true,
                              CefPopupFeatures(), window_info, client, settings, nullptr);
  };
  EXPECT_FALSE(popup("http://a/"));
  EXPECT_EQ(view.OnBeforeResourceLoad(nullptr, nullptr, nullptr, nullptr), RV_CONTINUE);
  EXPECT_FALSE(view.OnBeforeBrowse(nullptr, nullptr, nullptr, false));
  EXPECT_FALSE(view.OnExecuteCppFunc("f", "{}", 0, nullptr));
  EXPECT_FALSE(view.OnExecuteCppCallbackFunc(1, "{}"));

  std::vector<std::wstring> asked;
  view.AttachBeforePopup([&](const std::wstring& url) {
    asked.push_back(url);
    return true;
  });
  // The callback would say true, but it is not asked about an empty address; the list below holds
  // only the other one.
  EXPECT_FALSE(popup(""));
  EXPECT_TRUE(popup("http://a/"));
  EXPECT_THAT(asked, ElementsAre(L"http://a/"));

  std::vector<bool> dev_tools;
  view.AttachDevToolVisibleChange([&](bool visible) { dev_tools.push_back(visible); });
  // Detaching when nothing is attached is no change, so the callback stays silent.
  view.DetachDevTools();
  EXPECT_THAT(dev_tools, IsEmpty());
  EXPECT_FALSE(view.IsAttachedDevTools());
  EXPECT_EQ(view.GetBrowserWindowHandle(), nullptr);
}

}  // namespace

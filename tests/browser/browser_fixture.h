#pragma once

// The runtime over a scripted engine, a UI thread, and a browser handler with a recording
// delegate, as a web view would set them up.

#include <gtest/gtest.h>

#include <future>
#include <string>

#include "browser/browser_handler.h"
#include "browser/client_app.h"
#include "platform/cef/cef_runtime.h"
#include "platform/cef/cef_runtime_testing.h"
#include "platform/cef/engine.h"
#include "tests/browser/recording_delegate.h"
#include "tests/platform/cef/fake_devtools_peer.h"
#include "tests/support/test_thread.h"

class BrowserFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(ui_.Start());
    ASSERT_TRUE(CefInitializeOverPipe(peer_.launcher_writes(), peer_.launcher_reads(),
                                      new tov_comp::ClientApp));
    handler_ = new tov_comp::BrowserHandler;
    ui_.RunSync([this] { handler_->SetHandlerDelegate(&delegate_); });
  }
  void TearDown() override {
    ui_.RunSync([this] { handler_->SetHandlerDelegate(nullptr); });
    CefShutdown();
    ui_.Flush();
    handler_ = nullptr;
  }

  // Makes the n-th browser of the test's engine and waits until the handler has taken it.
  void CreateBrowser(int n, const std::string& url = "http://127.0.0.1/page") {
    ASSERT_TRUE(CefBrowserHost::CreateBrowser(CefWindowInfo(), handler_, url, CefBrowserSettings(),
                                              nullptr));
    peer_.WaitFor("Page.navigate", FakeDevToolsPeer::SessionOf(n));
    Settle();
  }

  void PageEvent(int n, const std::string& method, const Json::Value& params) {
    peer_.SendEvent(method, params, FakeDevToolsPeer::SessionOf(n));
  }

  // Every event the peer sent so far has been handled, and what was posted from it has run.
  void Settle() {
    std::promise<void> settled;
    cef_engine::Engine::Get().Send(
        "Test.settled", Json::Value(Json::objectValue), "",
        [&settled](const cef_engine::DevToolsReply&) { settled.set_value(); });
    settled.get_future().wait();
    ui_.Flush();
  }

  static Json::Value Object(std::initializer_list<std::pair<const char*, Json::Value>> members) {
    Json::Value value(Json::objectValue);
    for (const auto& [name, member] : members)
      value[name] = member;
    return value;
  }

  RecordingDelegate delegate_;
  TestThread ui_{"ui", kThreadUI};
  FakeDevToolsPeer peer_;
  CefRefPtr<tov_comp::BrowserHandler> handler_;
};

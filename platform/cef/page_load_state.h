#pragma once

// What a page's events mean for its handlers: per page, the document requests in flight, each
// frame's last status and failure. Turns one DevTools event of the page's session into the
// load, display, dialog, popup and message callbacks of its client. Runtime thread only.

#include <map>
#include <memory>
#include <string>

#include "platform/cef/cef_browser.h"
#include "platform/cef/devtools_connection.h"

namespace cef_engine {

// Tells the display handler of a new title; the same title twice is told once.
void ReportTitle(CefRefPtr<CefBrowser> browser, const std::string& title);

class PageLoadState : public std::enable_shared_from_this<PageLoadState> {
 public:
  void Dispatch(CefRefPtr<CefBrowser> browser, const DevToolsEvent& event);

 private:
  struct DocumentRequest {
    std::string frame_id;
    std::string url;
  };

  void OnFrameNavigated(CefRefPtr<CefBrowser> browser, const Json::Value& frame);
  void OnFrameDetached(const Json::Value& params);
  void OnWithinDocument(CefRefPtr<CefBrowser> browser, const Json::Value& params);
  void OnStartedLoading(CefRefPtr<CefBrowser> browser, const std::string& frame_id);
  void OnStoppedLoading(CefRefPtr<CefBrowser> browser, const std::string& frame_id);
  void OnRequest(const Json::Value& params);
  void OnResponse(const Json::Value& params);
  void OnFailed(CefRefPtr<CefBrowser> browser, const Json::Value& params);
  void OnWindowOpen(CefRefPtr<CefBrowser> browser, const Json::Value& params);
  void OnDialog(CefRefPtr<CefBrowser> browser, const Json::Value& params);
  void OnBinding(CefRefPtr<CefBrowser> browser, const Json::Value& params);
  void ReportHistory(CefRefPtr<CefBrowser> browser, bool loading);
  void RefreshTitle(CefRefPtr<CefBrowser> browser);
  void OnHistory(CefRefPtr<CefBrowser> browser, bool loading, const DevToolsReply& reply);

  std::string main_frame_id_;
  std::map<std::string, DocumentRequest> documents_;
  std::map<std::string, int> statuses_;
  std::map<std::string, bool> failed_;
  bool can_go_back_ = false;
  bool can_go_forward_ = false;
};

}  // namespace cef_engine

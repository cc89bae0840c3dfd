#pragma once

// The running engine, one per process: its process, its DevTools connection, the runtime's UI
// thread and the browsers. New page targets are attached automatically and held before they run;
// a target the launcher did not ask for (a popup, the engine's first blank page) is closed before
// it loads anything. Browser state is kept on the runtime's UI thread; Start, Shutdown and the
// public calls may come from any thread.

#include <json/value.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/cef/browser_window.h"
#include "platform/cef/cef_app.h"
#include "platform/cef/cef_browser.h"
#include "platform/cef/devtools_connection.h"
#include "platform/cef/engine_process.h"
#include "platform/cef/page_load_state.h"
#include "platform/cef/runtime_thread.h"

namespace cef_engine {

class Engine {
 public:
  static Engine& Get();

  // Starts over the two ends of a DevTools pipe; the process, when given, is the engine's.
  // Waits up to limit for the engine's first answer.
  bool Start(int to_engine,
             int from_engine,
             CefRefPtr<CefApp> application,
             std::unique_ptr<EngineProcess> process,
             std::chrono::milliseconds limit);
  void Shutdown(std::chrono::milliseconds limit);
  bool running() const;

  bool PostTask(std::function<void()> task);
  bool OnRuntimeThread() const { return thread_.IsCurrent(); }
  // Returns once the runtime thread ran what was posted before (not from that thread).
  void FlushForTesting() { thread_.Flush(); }
  int Send(const std::string& method,
           const Json::Value& params,
           const std::string& session_id,
           DevToolsConnection::ReplyCallback on_reply = {});

  // A windowed browser comes with its window.
  void CreateBrowser(CefRefPtr<CefClient> client,
                     const std::string& url,
                     std::shared_ptr<BrowserWindow> window = nullptr);
  void CloseBrowser(const std::string& target_id);
  // The engine's developer tools for a page open in a target of their own, which the engine
  // connects to the page; it becomes a browser of client, shown in window when there is one
  // (which closes when they do not open).
  void ShowDevTools(const std::string& inspected_target_id,
                    CefRefPtr<CefClient> client,
                    std::shared_ptr<BrowserWindow> window = nullptr);
  void CloseDevTools(const std::string& inspected_target_id);
  int refused_messages() const;

 private:
  struct Creation {
    CefRefPtr<CefClient> client;
    std::string url;
    std::shared_ptr<BrowserWindow> window;
  };
  struct OpenBrowser {
    CefRefPtr<CefBrowser> browser;
    std::shared_ptr<PageLoadState> load;
  };

  Engine() = default;
  std::function<void()> Guarded(std::function<void()> task);
  bool AwaitFirstAnswer(std::chrono::milliseconds limit);
  void HandleEvent(const DevToolsEvent& event);
  void HandleClosed();
  void OnAttached(const Json::Value& params);
  void OnDetached(const std::string& session_id);
  void OnTargetInfoChanged(const Json::Value& info);
  void OnTargetCreated(const std::string& target_id, Creation creation);
  void Claim(const std::string& target_id, const std::string& session_id, Creation creation);
  void Ready(CefRefPtr<CefBrowser> browser, const Creation& creation);
  void OnDevToolsOpened(const std::string& inspected_target_id,
                        const std::string& target_id,
                        CefRefPtr<CefClient> client,
                        std::shared_ptr<BrowserWindow> window);
  void ForgetDevTools(const std::string& target_id);
  void Refuse(const std::string& target_id);
  void CloseStrays();
  void CloseEveryBrowser();

  mutable std::mutex lock_;
  std::shared_ptr<DevToolsConnection> connection_;
  std::unique_ptr<EngineProcess> process_;
  CefRefPtr<CefApp> application_;
  RuntimeThread thread_;
  std::atomic<int> broken_messages_{0};

  // Runtime thread only.
  int next_browser_id_ = 1;
  int creations_in_flight_ = 0;
  std::deque<Creation> creations_;
  std::map<std::string, Creation> awaiting_attach_;
  std::map<std::string, std::string> unclaimed_;
  std::map<std::string, OpenBrowser> browsers_;
  // Inspected page's target -> its developer tools' target (empty while it opens).
  std::map<std::string, std::string> devtools_;
};

}  // namespace cef_engine

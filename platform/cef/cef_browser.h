#pragma once

// A page of the engine (CefBrowser), its frames (CefFrame) and its host (CefBrowserHost). Each
// browser is one engine target driven through its own DevTools session. Any thread may call
// them; what they change in the engine goes out as commands, and what they read is guarded.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/cef/cef_base.h"
#include "platform/cef/cef_client.h"
#include "platform/cef/cef_input_types.h"
#include "platform/cef/cef_process_message.h"
#include "platform/cef/cef_string.h"
#include "platform/cef/cef_types.h"

class CefBrowser;
class CefBrowserHost;
namespace cef_engine {
class BrowserWindow;
}

class CefFrame : public virtual CefBase {
 public:
  CefFrame(CefBrowser* browser, int64_t identifier, const std::string& engine_id, bool main);

  void LoadURL(const CefString& url);
  bool IsMain() const { return main_; }
  bool IsValid() const { return true; }
  CefString GetURL() const;
  int64_t GetIdentifier() const { return identifier_; }
  CefRefPtr<CefBrowser> GetBrowser() const;

  const std::string& engine_id() const { return engine_id_; }
  void set_url(const std::string& url);

 private:
  CefBrowser* browser_;  // The browser outlives its frames' use: it holds them.
  int64_t identifier_;
  std::string engine_id_;
  bool main_;
  mutable std::mutex lock_;
  std::string url_;
};

class CefBrowserHost : public virtual CefBase {
 public:
  // Starts making a browser; it arrives through the client's OnAfterCreated.
  static bool CreateBrowser(const CefWindowInfo& window_info,
                            CefRefPtr<CefClient> client,
                            const CefString& url,
                            const CefBrowserSettings& settings,
                            void* request_context);

  explicit CefBrowserHost(CefBrowser* browser) : browser_(browser) {}

  CefRefPtr<CefBrowser> GetBrowser() const;
  CefRefPtr<CefClient> GetClient() const;
  void CloseBrowser(bool force_close);
  void WasHidden(bool hidden);
  void WasResized();
  void Invalidate(cef_paint_element_type_t type);
  void SendFocusEvent(bool set_focus);
  void SetFocus(bool focus) { SendFocusEvent(focus); }
  void SendMouseClickEvent(const CefMouseEvent& event,
                           cef_mouse_button_type_t type,
                           bool mouse_up,
                           int click_count);
  void SendMouseMoveEvent(const CefMouseEvent& event, bool mouse_leave);
  void SendMouseWheelEvent(const CefMouseEvent& event, int delta_x, int delta_y);
  void SendKeyEvent(const CefKeyEvent& event);
  // The engine's own developer tools for this page arrive as a new browser of client; a page
  // shows one set at a time.
  void ShowDevTools(const CefWindowInfo& window_info,
                    CefRefPtr<CefClient> client,
                    const CefBrowserSettings& settings,
                    const CefPoint& inspect_element_at);
  void CloseDevTools();
  // The engine keeps no capture of its own to lose.
  void SendCaptureLostEvent() {}
  // A windowed browser's window; null for an off-screen page, which has none.
  HWND GetWindowHandle() const;

 private:
  CefBrowser* browser_;
  wchar_t pending_high_surrogate_ = 0;
};

class CefBrowser : public virtual CefBase {
 public:
  CefBrowser(int identifier,
             const std::string& target_id,
             const std::string& session_id,
             CefRefPtr<CefClient> client);

  CefRefPtr<CefBrowserHost> GetHost() { return host_; }
  int GetIdentifier() const { return identifier_; }
  bool IsSame(CefRefPtr<CefBrowser> other) const {
    return other && other->identifier_ == identifier_;
  }
  CefRefPtr<CefFrame> GetMainFrame();
  CefRefPtr<CefFrame> GetFrame(int64_t identifier);
  void Reload();
  // To PID_RENDERER: delivered to the page's bridge script.
  bool SendProcessMessage(CefProcessId target, CefRefPtr<CefProcessMessage> message);

  // Used by the engine.
  CefRefPtr<CefClient> client() const;
  // A closed browser lets its client go, so that a client holding its browsers is not kept alive
  // by them.
  void DetachClient();
  const std::string& target_id() const { return target_id_; }
  const std::string& session_id() const { return session_id_; }
  CefRefPtr<CefFrame> FrameForEngineId(const std::string& engine_id, bool main);
  void Navigate(const std::string& url);
  std::string title() const;
  void set_title(const std::string& title);
  // A windowed browser's window, which shows the page and takes its input.
  void AttachWindow(std::shared_ptr<cef_engine::BrowserWindow> window);
  std::shared_ptr<cef_engine::BrowserWindow> window() const;

 private:
  int identifier_;
  std::string target_id_;
  std::string session_id_;
  CefRefPtr<CefClient> client_;
  CefRefPtr<CefBrowserHost> host_;
  mutable std::mutex lock_;
  CefRefPtr<CefFrame> main_frame_;
  std::map<std::string, CefRefPtr<CefFrame>> frames_;
  int64_t next_frame_identifier_ = 1;
  std::string title_;
  std::shared_ptr<cef_engine::BrowserWindow> window_;
};

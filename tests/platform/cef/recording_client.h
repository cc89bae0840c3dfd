/*
 * Turns engine callbacks into short text lines that a test can compare in order. One object serves
 * as client and as all five handlers, so callbacks of different kinds land in a single list. They
 * pass through Note, which checks the thread and appends under lock_, while Lines and Clear let
 * the test read or empty the list from its own thread. The public fields hold what a line cannot:
 * the latest browser, a dialog's callback and whether a callback came on a wrong thread.
 */
#pragma once

// A client that notes every callback the engine makes, as one line each, and answers dialogs and
// popups as a test sets it to.

#include <mutex>
#include <string>
#include <vector>

#include "platform/cef/cef_client.h"
#include "platform/cef/cef_task.h"

class RecordingClient : public CefClient,
                        public CefLifeSpanHandler,
                        public CefDisplayHandler,
                        public CefLoadHandler,
                        public CefJSDialogHandler,
                        public CefRequestHandler {
 public:
  CefRefPtr<CefLifeSpanHandler> GetLifeSpanHandler() override { return this; }
  CefRefPtr<CefDisplayHandler> GetDisplayHandler() override { return this; }
  CefRefPtr<CefLoadHandler> GetLoadHandler() override { return this; }
  CefRefPtr<CefJSDialogHandler> GetJSDialogHandler() override { return this; }
  CefRefPtr<CefRequestHandler> GetRequestHandler() override { return this; }

  // Returning true cancels the popup, so the request is noted and no browser is made for it. An
  // empty frame name still leaves its separating space: "popup u  gesture" for the address u.
  bool OnBeforePopup(CefRefPtr<CefBrowser>,
                     CefRefPtr<CefFrame>,
                     const CefString& target_url,
                     const CefString& target_frame_name,
                     cef_window_open_disposition_t,
                     bool user_gesture,
                     const CefPopupFeatures&,
                     CefWindowInfo&,
                     CefRefPtr<CefClient>&,
                     CefBrowserSettings&,
                     bool*) override {
    Note("popup " + target_url.ToString() + " " + target_frame_name.ToString() +
         (user_gesture ? " gesture" : ""));
    return true;
  }
  void OnAfterCreated(CefRefPtr<CefBrowser> browser) override {
    Note("created " + std::to_string(browser->GetIdentifier()));
    // Replaced at each creation and not cleared by OnBeforeClose, so it keeps its reference after
    // the browser closes.
    last_browser = browser;
  }
  void OnBeforeClose(CefRefPtr<CefBrowser> browser) override {
    Note("closing " + std::to_string(browser->GetIdentifier()));
  }
  void OnAddressChange(CefRefPtr<CefBrowser>,
                       CefRefPtr<CefFrame> frame,
                       const CefString& url) override {
    Note(std::string(frame->IsMain() ? "address main " : "address sub ") + url.ToString());
  }
  void OnTitleChange(CefRefPtr<CefBrowser>, const CefString& title) override {
    Note("title " + title.ToString());
  }
  void OnLoadingStateChange(CefRefPtr<CefBrowser>, bool loading, bool back, bool forward) override {
    // The flags are written as digits in the order loading, back, forward: loading with just a way
    // back gives "loading 110".
    Note("loading " + std::to_string(loading) + std::to_string(back) + std::to_string(forward));
  }
  void OnLoadStart(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame> frame) override {
    Note(std::string("start ") + (frame->IsMain() ? "main" : "sub"));
  }
  void OnLoadEnd(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>, int status) override {
    Note("end " + std::to_string(status));
  }
  void OnLoadError(CefRefPtr<CefBrowser>,
                   CefRefPtr<CefFrame>,
                   cef_errorcode_t code,
                   const CefString& text,
                   const CefString& url) override {
    Note("error " + std::to_string(code) + " " + text.ToString() + " " + url.ToString());
  }
  bool OnJSDialog(CefRefPtr<CefBrowser>,
                  const CefString&,
                  cef_jsdialog_type_t type,
                  const CefString& message,
                  const CefString&,
                  CefRefPtr<CefJSDialogCallback> callback,
                  bool&) override {
    Note("dialog " + std::to_string(type) + " " + message.ToString());
    // Kept whatever the return value is. Returning true tells the engine that the answer will come
    // through this callback; false leaves the dialog to its default handling.
    held_dialog = callback;
    return answer_dialogs_later;
  }
  void OnRenderProcessTerminated(CefRefPtr<CefBrowser>, cef_termination_status_t status) override {
    Note("terminated " + std::to_string(status));
  }
  bool OnProcessMessageReceived(CefRefPtr<CefBrowser>,
                                CefProcessId source,
                                CefRefPtr<CefProcessMessage> message) override {
    std::string line = "message " + std::to_string(source) + " " + message->GetName().ToString();
    CefRefPtr<CefListValue> args = message->GetArgumentList();
    // Arguments follow the name with a type mark: "a", 5 and true in a message m from process 1
    // give "message 1 m s:a i:5 b:true". Values of other types are left out, so the line may show
    // fewer arguments than were sent.
    for (size_t i = 0; i < args->GetSize(); ++i) {
      if (args->GetType(i) == VTYPE_STRING)
        line += " s:" + args->GetString(i).ToString();
      else if (args->GetType(i) == VTYPE_INT)
        line += " i:" + std::to_string(args->GetInt(i));
      else if (args->GetType(i) == VTYPE_BOOL)
        line += std::string(" b:") + (args->GetBool(i) ? "true" : "false");
    }
    Note(line);
    return true;
  }

  // Returns a copy, so the test can walk it while callbacks go on adding lines.
  std::vector<std::string> Lines() {
    std::lock_guard<std::mutex> guard(lock_);
    return lines_;
  }
  // Forgets the lines alone; the browser, the held dialog and the thread flag stay as they are.
  void Clear() {
    std::lock_guard<std::mutex> guard(lock_);
    lines_.clear();
  }

  bool answer_dialogs_later = false;
  CefRefPtr<CefJSDialogCallback> held_dialog;
  CefRefPtr<CefBrowser> last_browser;
  // Once false it stays false, so one check at the end of a test covers all callbacks up to then.
  bool all_on_runtime_thread = true;

 private:
  void Note(const std::string& line) {
    // TID_UI is the thread on which these callbacks are expected. The check sits here because each
    // noted callback passes through.
    if (!CefCurrentlyOn(TID_UI))
      all_on_runtime_thread = false;
    std::lock_guard<std::mutex> guard(lock_);
    lines_.push_back(line);
  }

  std::mutex lock_;
  std::vector<std::string> lines_;
};

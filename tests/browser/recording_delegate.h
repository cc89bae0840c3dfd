/*
 * Turns a browser handler's delegate callbacks into text lines that a test can wait for and
 * compare. Most callbacks pass a short line to Note, which stores it under one lock and wakes the
 * waiters; a few are accepted without leaving a line. Calls from a page, and answers to launcher
 * callbacks, are noted first and then go to the script bridge, whose result is returned. The test
 * thread reads through WaitForLine or Lines while callbacks keep arriving on other threads.
 */
#pragma once

// A web view stand-in: notes each delegate call as a line (and whether it came on the UI
// thread), answers popups as set, and hands page calls to a real script bridge.

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "base/thread_registry.h"
#include "browser/browser_handler.h"
#include "browser/cef_js_bridge.h"

class RecordingDelegate : public tov_comp::BrowserHandler::HandlerDelegate {
 public:
  using Browser = CefRefPtr<CefBrowser>;
  using Frame = CefRefPtr<CefFrame>;

  void OnPaint(Browser,
               cef_paint_element_type_t,
               const RectList&,
               const std::string* buffer,
               int width,
               int height) override {
    // The buffer pointer must not be null, since it is read unchecked. The cast keeps the first
    // byte in 0 to 255: a 2 x 1 paint of 8 bytes starting with 0xFF gives "paint 2x1 buffer 8
    // first 255", where a signed char could print -1.
    Note("paint " + std::to_string(width) + "x" + std::to_string(height) + " buffer " +
         std::to_string(buffer->size()) + " first " +
         std::to_string(static_cast<unsigned char>((*buffer)[0])));
  }
  // A bool goes through std::to_string as a number, so the line ends in 1 or 0, not true or false.
  void OnPopupShow(Browser, bool show) override { Note("popup show " + std::to_string(show)); }
  void OnPopupSize(Browser, const CefRect& rect) override {
    Note("popup size " + std::to_string(rect.width));
  }
  void UpdateWindowPos() override { Note("update window pos"); }
  void OnBeforeContextMenu(Browser,
                           Frame,
                           CefRefPtr<CefContextMenuParams>,
                           CefRefPtr<CefMenuModel>) override {
    Note("context menu");
  }
  bool OnContextMenuCommand(Browser, Frame, CefRefPtr<CefContextMenuParams>, int, int) override {
    Note("context command");
    return true;
  }
  void OnAddressChange(Browser, Frame, const CefString& url) override {
    Note("address " + url.ToString());
  }
  void OnTitleChange(Browser, const CefString& title) override {
    Note("title " + title.ToString());
  }
  void OnLoadingStateChange(Browser, bool loading, bool, bool) override {
    Note("loading " + std::to_string(loading));
  }
  void OnLoadStart(Browser, Frame) override { Note("load start"); }
  void OnLoadEnd(Browser, Frame, int status) override {
    Note("load end " + std::to_string(status));
  }
  void OnLoadError(Browser,
                   Frame,
                   cef_errorcode_t code,
                   const CefString& text,
                   const CefString& url) override {
    Note("load error " + std::to_string(code) + " " + text.ToString() + " " + url.ToString());
  }
  bool OnBeforePopup(Browser,
                     Frame,
                     const CefString& url,
                     const CefString&,
                     cef_window_open_disposition_t,
                     bool,
                     const CefPopupFeatures&,
                     CefWindowInfo&,
                     CefRefPtr<CefClient>&,
                     CefBrowserSettings&,
                     bool*) override {
    // Marked synchronous, so arriving off the UI thread does not set posted_off_ui_thread.
    Note("before popup " + url.ToString(), /*synchronous=*/true);
    return load_popups_here;
  }
  void OnAfterCreated(Browser browser) override {
    Note("after created " + std::to_string(browser->GetIdentifier()));
  }
  void OnBeforeClose(Browser browser) override {
    Note("before close " + std::to_string(browser->GetIdentifier()));
  }
  // Leaves no line, so waiting for one about browsing would run into the timeout.
  bool OnBeforeBrowse(Browser, Frame, CefRefPtr<CefRequest>, bool) override { return false; }
  void OnProtocolExecution(Browser, const CefString&, bool&) override {}
  cef_return_value_t OnBeforeResourceLoad(Browser,
                                          Frame,
                                          CefRefPtr<CefRequest>,
                                          CefRefPtr<CefRequestCallback>) override {
    return RV_CONTINUE;
  }
  void OnRenderProcessTerminated(Browser, cef_termination_status_t status) override {
    Note("terminated " + std::to_string(status));
  }
  void OnBeforeDownload(Browser,
                        CefRefPtr<CefDownloadItem>,
                        const CefString&,
                        CefRefPtr<CefBeforeDownloadCallback>) override {}
  void OnDownloadUpdated(Browser,
                         CefRefPtr<CefDownloadItem>,
                         CefRefPtr<CefDownloadItemCallback>) override {}
  bool OnFileDialog(Browser,
                    cef_file_dialog_mode_t,
                    const CefString&,
                    const CefString&,
                    const std::vector<CefString>&,
                    int,
                    CefRefPtr<CefFileDialogCallback>) override {
    return false;
  }
  bool OnExecuteCppFunc(const CefString& name,
                        const CefString& params,
                        int id,
                        Browser browser) override {
    // The id comes last because it varies between calls: a test can wait for "cpp func getUser
    // {"a":1} " and leave it out. Noting before the bridge runs puts this line ahead of anything
    // the called function causes to be noted.
    Note("cpp func " + name.ToString() + " " + params.ToString() + " " + std::to_string(id), true);
    return bridge->ExecuteCppFunc(name, params, id, browser);
  }
  bool OnExecuteCppCallbackFunc(int id, const CefString& json) override {
    Note("cpp callback " + std::to_string(id) + " " + json.ToString(), true);
    return bridge->ExecuteCppCallbackFunc(id, json);
  }

  // Returns a copy, so the caller can walk it while further callbacks add lines.
  std::vector<std::string> Lines() {
    std::lock_guard<std::mutex> guard(lock_);
    return lines_;
  }
  // Waits (up to a minute, for a slow engine) until a line starting with prefix was noted.
  bool WaitForLine(const std::string& prefix) {
    std::unique_lock<std::mutex> guard(lock_);
    // Lines noted before the wait count too, so a callback that came early is not missed; equally,
    // a second wait for the same prefix returns at once unless Clear ran in between. Gives false
    // on timeout.
    return noted_.wait_for(guard, std::chrono::minutes(1), [&] {
      for (const std::string& line : lines_) {
        if (line.rfind(prefix, 0) == 0)
          return true;
      }
      return false;
    });
  }
  // Empties the lines only; posted_off_ui_thread keeps its value.
  void Clear() {
    std::lock_guard<std::mutex> guard(lock_);
    lines_.clear();
  }

  bool load_popups_here = false;
  // Latches: one non-synchronous callback off the UI thread sets it, and nothing here resets it.
  bool posted_off_ui_thread = false;
  std::shared_ptr<tov_comp::CefJSBridge> bridge = std::make_shared<tov_comp::CefJSBridge>();

 private:
  void Note(const std::string& line, bool synchronous = false) {
    // Set before the line is stored, so a test that has seen the line under the lock also sees the
    // flag.
    if (!synchronous && ThreadRegistry::CurrentThreadId() != kThreadUI)
      posted_off_ui_thread = true;
    {
      std::lock_guard<std::mutex> guard(lock_);
      lines_.push_back(line);
    }
    // The lock is already released here, so a woken waiter can take it straight away.
    noted_.notify_all();
  }

  std::mutex lock_;
  std::condition_variable noted_;
  std::vector<std::string> lines_;
};

/*
 * Declares the base class through which a window uses a web view without knowing how the page is
 * drawn. Reports flow from the handler into the delegate overrides, and from there into the
 * std::function members that the Attach setters fill. The base only reads browser_handler_ and
 * js_bridge_ and leaves it to the derived class to set them and to create the browser. What
 * outlasts a single report is the main frame's address, the tools flag and the thread id of the
 * last page call.
 */
#pragma once

// The common part of the web-view controls: it owns the browser handler and the script bridge,
// turns each report of the handler into a callback its owner may attach, loads addresses (once
// the browser exists when it does not yet), keeps the main frame's address and answers page
// calls through the bridge. UI thread, except the reports the handler makes synchronously on the
// runtime's thread (popups, page calls, the page's callback results).

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "browser/browser_handler.h"
#include "browser/cef_js_bridge.h"
#include "ui/framework/control.h"

namespace tov_comp {

// Is the handler's delegate itself, so the handler calls straight into the control. Cannot be
// created on its own: CreateBrowser and AttachDevTools are pure.
class CefControlBase : public ui::Control, public BrowserHandler::HandlerDelegate {
 public:
  using Browser = CefRefPtr<CefBrowser>;
  using Frame = CefRefPtr<CefFrame>;
  using BeforeContextMenuCallback =
      std::function<void(CefRefPtr<CefContextMenuParams>, CefRefPtr<CefMenuModel>)>;
  using ContextMenuCommandCallback =
      std::function<bool(CefRefPtr<CefContextMenuParams>, int command_id, int event_flags)>;
  using TitleChangeCallback = std::function<void(const std::wstring& title)>;
  using BeforeResourceLoadCallback =
      std::function<cef_return_value_t(CefRefPtr<CefRequest>, bool& out_flag)>;
  using UrlChangeCallback = std::function<void(const std::wstring& url)>;
  using MainUrlChangeCallback =
      std::function<void(const CefString& old_url, const CefString& new_url)>;
  using BeforePopupCallback = std::function<bool(const std::wstring& target_url)>;
  using LoadingStateChangeCallback =
      std::function<void(bool is_loading, bool can_go_back, bool can_go_forward)>;
  using LoadStartCallback = std::function<void()>;
  using LoadEndCallback = std::function<void(int http_status)>;
  using LoadErrorCallback =
      std::function<void(cef_errorcode_t, const CefString& error_text, const CefString& url)>;
  using BrowserCallback = std::function<void(Browser)>;
  using BeforeBrowseCallback =
      std::function<bool(Browser, Frame, CefRefPtr<CefRequest>, bool is_redirect)>;
  using ProtocolExecutionCallback =
      std::function<void(Browser, const CefString& url, bool& allow_os_execution)>;
  using BeforeDownloadCallback = std::function<void(Browser,
                                                    CefRefPtr<CefDownloadItem>,
                                                    const CefString& suggested_name,
                                                    CefRefPtr<CefBeforeDownloadCallback>)>;
  using DownloadUpdatedCallback =
      std::function<void(Browser, CefRefPtr<CefDownloadItem>, CefRefPtr<CefDownloadItemCallback>)>;
  using FileDialogCallback = std::function<bool(cef_file_dialog_mode_t,
                                                const CefString& title,
                                                const CefString& default_file_path,
                                                const std::vector<CefString>& accept_filters,
                                                int selected_accept_filter,
                                                CefRefPtr<CefFileDialogCallback>)>;
  using DevToolVisibleChangeCallback = std::function<void(bool visible)>;

  ~CefControlBase() override;

  // Each replaces the stored callback; an empty one clears it.
  void AttachBeforeContextMenu(BeforeContextMenuCallback cb) { before_context_menu_ = cb; }
  void AttachContextMenuCommand(ContextMenuCommandCallback cb) { context_menu_command_ = cb; }
  void AttachTitleChange(TitleChangeCallback cb) { title_change_ = cb; }
  // Has to answer within the call, as it is not handed the runtime's request callback; out_flag
  // starts as false.
  void AttachBeforeResourceLoad(BeforeResourceLoadCallback cb) { before_resource_load_ = cb; }
  // Runs on each address report, whatever the frame and even if only the fragment changed, and so
  // more often than the next one.
  void AttachUrlChange(UrlChangeCallback cb) { url_change_ = cb; }
  // Runs only when the main frame's address differs in the part before the '#'.
  void AttachMainUrlChange(MainUrlChangeCallback cb) { main_url_change_ = cb; }
  // Runs on the runtime's thread, so it must not touch UI state directly; skipped when the popup
  // has no address.
  void AttachBeforePopup(BeforePopupCallback cb) { before_popup_ = cb; }
  void AttachLoadingStateChange(LoadingStateChangeCallback cb) { loading_state_change_ = cb; }
  void AttachLoadStart(LoadStartCallback cb) { load_start_ = cb; }
  // Runs for each load end reported, and the callback is not told which frame it was, so a page
  // with subframes can report several times.
  void AttachLoadEnd(LoadEndCallback cb) { load_end_ = cb; }
  void AttachLoadError(LoadErrorCallback cb) { load_error_ = cb; }
  void AttachAfterCreated(BrowserCallback cb) { after_created_ = cb; }
  void AttachBeforeClose(BrowserCallback cb) { before_close_ = cb; }
  void AttachBeforeBrowse(BeforeBrowseCallback cb) { before_browse_ = cb; }
  // The callback decides by writing the bool; left alone, the value the handler passed in stands.
  void AttachProtocolExecution(ProtocolExecutionCallback cb) { protocol_execution_ = cb; }
  void AttachBeforeDownload(BeforeDownloadCallback cb) { before_download_ = cb; }
  void AttachDownloadUpdated(DownloadUpdatedCallback cb) { download_updated_ = cb; }
  void AttachFileDialog(FileDialogCallback cb) { file_dialog_ = cb; }
  // Runs after the flag has been set, each time SetDevToolsAttached is called, even with the same
  // value.
  void AttachDevToolVisibleChange(DevToolVisibleChangeCallback cb) { dev_tool_visible_ = cb; }

  // Loads the address in the main frame, now or once the browser exists; dropped before the
  // control has been initialised. Virtual so that a window's tests can note the loads.
  virtual void LoadURL(const CefString& url);
  // The address last reported for the main frame, not the one last asked for; empty until the
  // first report.
  const CefString& GetURL() const { return url_; }
  static CefString GetUrlWithoutFragment(const CefString& url);
  // Null while there is no browser, so callers need to check.
  HWND GetBrowserWindowHandle();

  // The default only calls CreateBrowser; it does nothing itself about a browser that already
  // exists.
  virtual void ReCreateBrowser() { CreateBrowser(); }
  // Shows the developer tools of this control's page in view.
  virtual bool AttachDevTools(ui::Control* view) = 0;
  virtual void DetachDevTools();
  // Answers from the stored flag and does not ask the browser, so it is as current as the last
  // SetDevToolsAttached.
  virtual bool IsAttachedDevTools() const { return devtool_attached_; }
  virtual void CreateBrowser() = 0;

  // BrowserHandler::HandlerDelegate.
  void OnPaint(Browser, cef_paint_element_type_t, const RectList&, const std::string*, int, int)
      override {}
  // A control that draws the page itself overrides these together with OnPaint; any other can
  // leave them empty.
  void OnPopupShow(Browser, bool) override {}
  void OnPopupSize(Browser, const CefRect&) override {}
  void UpdateWindowPos() override;
  void OnBeforeContextMenu(Browser,
                           Frame,
                           CefRefPtr<CefContextMenuParams> params,
                           CefRefPtr<CefMenuModel> model) override;
  bool OnContextMenuCommand(Browser,
                            Frame,
                            CefRefPtr<CefContextMenuParams> params,
                            int command_id,
                            int event_flags) override;
  void OnAddressChange(Browser, Frame frame, const CefString& url) override;
  void OnTitleChange(Browser, const CefString& title) override;
  void OnLoadingStateChange(Browser, bool is_loading, bool can_back, bool can_forward) override;
  void OnLoadStart(Browser, Frame) override;
  void OnLoadEnd(Browser, Frame, int http_status_code) override;
  void OnLoadError(Browser,
                   Frame,
                   cef_errorcode_t error_code,
                   const CefString& error_text,
                   const CefString& failed_url) override;
  bool OnBeforePopup(Browser,
                     Frame,
                     const CefString& target_url,
                     const CefString&,
                     cef_window_open_disposition_t,
                     bool,
                     const CefPopupFeatures&,
                     CefWindowInfo&,
                     CefRefPtr<CefClient>&,
                     CefBrowserSettings&,
                     bool*) override;
  void OnAfterCreated(Browser browser) override;
  void OnBeforeClose(Browser browser) override;
  bool OnBeforeBrowse(Browser browser,
                      Frame frame,
                      CefRefPtr<CefRequest> request,
                      bool is_redirect) override;
  void OnProtocolExecution(Browser browser, const CefString& url, bool& allow) override;
  cef_return_value_t OnBeforeResourceLoad(Browser,
                                          Frame,
                                          CefRefPtr<CefRequest> request,
                                          CefRefPtr<CefRequestCallback>) override;
  // Ignored by default; a control that wants to react to the end of its page's process overrides
  // it.
  void OnRenderProcessTerminated(Browser, cef_termination_status_t) override {}
  void OnBeforeDownload(Browser browser,
                        CefRefPtr<CefDownloadItem> item,
                        const CefString& suggested_name,
                        CefRefPtr<CefBeforeDownloadCallback> callback) override;
  void OnDownloadUpdated(Browser browser,
                         CefRefPtr<CefDownloadItem> item,
                         CefRefPtr<CefDownloadItemCallback> callback) override;
  bool OnFileDialog(Browser,
                    cef_file_dialog_mode_t mode,
                    const CefString& title,
                    const CefString& default_file_path,
                    const std::vector<CefString>& accept_filters,
                    int selected_accept_filter,
                    CefRefPtr<CefFileDialogCallback> callback) override;
  // Records the calling thread for the callback results, then hands over to the bridge; false
  // without a bridge.
  bool OnExecuteCppFunc(const CefString& function_name,
                        const CefString& params,
                        int js_callback_id,
                        Browser browser) override;
  // True can come only from a direct run on the calling thread; once a result is posted to the
  // page call's thread the answer is false.
  bool OnExecuteCppCallbackFunc(int cpp_callback_id, const CefString& json_string) override;

 protected:
  // For derived classes to call when the tools open or close, which keeps the flag and the owner's
  // callback in step.
  void SetDevToolsAttached(bool attached);
  // The handler's current browser; null without a handler or before its browser exists.
  Browser CurrentBrowser() const;

  // Null until the derived class sets it; the base checks before each use.
  CefRefPtr<BrowserHandler> browser_handler_;
  // Shared, because a posted callback result holds its own reference until it has run.
  std::shared_ptr<CefJSBridge> js_bridge_;

 private:
  // Written only in OnAddressChange, and only for the main frame.
  CefString url_;
  // Changed only through SetDevToolsAttached, so that an attached callback hears of each change.
  bool devtool_attached_ = false;
  // These start empty, and each is tested before it is called, since calling an empty
  // std::function throws.
  BeforeContextMenuCallback before_context_menu_;
  ContextMenuCommandCallback context_menu_command_;
  TitleChangeCallback title_change_;
  BeforeResourceLoadCallback before_resource_load_;
  UrlChangeCallback url_change_;
  MainUrlChangeCallback main_url_change_;
  BeforePopupCallback before_popup_;
  LoadingStateChangeCallback loading_state_change_;
  LoadStartCallback load_start_;
  LoadEndCallback load_end_;
  LoadErrorCallback load_error_;
  BrowserCallback after_created_;
  BrowserCallback before_close_;
  BeforeBrowseCallback before_browse_;
  ProtocolExecutionCallback protocol_execution_;
  BeforeDownloadCallback before_download_;
  DownloadUpdatedCallback download_updated_;
  FileDialogCallback file_dialog_;
  DevToolVisibleChangeCallback dev_tool_visible_;
  // A ThreadRegistry id, -1 until the first page call; on -1, callback results run on the thread
  // that brings them.
  int page_call_thread_id_ = -1;
};

}  // namespace tov_comp

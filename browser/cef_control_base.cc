/*
 * Passes the browser handler's reports on to the callbacks the owner has attached, and gives a
 * default answer where one is needed and none is set. A load asked for before the browser exists
 * waits in the handler and then enters LoadURL again. Address reports keep url_ current, so that a
 * move of the main frame can be told apart from a jump within the page. A page call leaves its
 * thread id behind, and later callback results are posted to that thread.
 */
#include "browser/cef_control_base.h"

#include "base/thread_registry.h"

namespace tov_comp {

namespace {

// Cuts the fragment from both before comparing, so going from page#a to page#b counts as no
// change, while page?x=1 to page?x=2 does.
bool DifferBeforeFragment(const CefString& old_url, const CefString& new_url) {
  return CefControlBase::GetUrlWithoutFragment(old_url) !=
         CefControlBase::GetUrlWithoutFragment(new_url);
}

}  // namespace

CefControlBase::~CefControlBase() = default;

void CefControlBase::LoadURL(const CefString& url) {
  if (!browser_handler_)
    return;
  Browser browser = browser_handler_->GetBrowser();
  if (browser) {
    browser->GetMainFrame()->LoadURL(url);
    return;
  }
  // The lambda holds its own copy of the address, since the caller's reference may be gone when
  // the task runs. Calling LoadURL again looks the browser up afresh.
  browser_handler_->AddAfterCreateTask(ToWeakCallback([this, url] { LoadURL(url); }));
}

CefString CefControlBase::GetUrlWithoutFragment(const CefString& url) {
  std::string text = url.ToString();
  // Without a '#', find gives npos and substr keeps the whole text; page#top becomes page.
  return CefString(text.substr(0, text.find('#')));
}

CefControlBase::Browser CefControlBase::CurrentBrowser() const {
  return browser_handler_ ? browser_handler_->GetBrowser() : nullptr;
}

HWND CefControlBase::GetBrowserWindowHandle() {
  Browser browser = CurrentBrowser();
  return browser ? browser->GetHost()->GetWindowHandle() : nullptr;
}

void CefControlBase::DetachDevTools() {
  Browser browser = CurrentBrowser();
  if (!devtool_attached_ || !browser)
    return;
  browser->GetHost()->CloseDevTools();
  SetDevToolsAttached(false);
}

void CefControlBase::SetDevToolsAttached(bool attached) {
  // The flag is set first, so a callback that asks IsAttachedDevTools already gets the new state.
  devtool_attached_ = attached;
  if (dev_tool_visible_)
    dev_tool_visible_(attached);
}

void CefControlBase::UpdateWindowPos() {
  // Goes through the virtual SetPos, so a derived control's own placement work runs again.
  SetPos(GetPos(true));
}

void CefControlBase::OnBeforeContextMenu(Browser,
                                         Frame,
                                         CefRefPtr<CefContextMenuParams> params,
                                         CefRefPtr<CefMenuModel> model) {
  if (before_context_menu_)
    before_context_menu_(params, model);
}

bool CefControlBase::OnContextMenuCommand(Browser,
                                          Frame,
                                          CefRefPtr<CefContextMenuParams> params,
                                          int command_id,
                                          int event_flags) {
  return context_menu_command_ ? context_menu_command_(params, command_id, event_flags) : false;
}

void CefControlBase::OnAddressChange(Browser, Frame frame, const CefString& url) {
  // Told of changes in subframes too, as it comes before the main-frame test.
  if (url_change_)
    url_change_(url.ToWString());
  if (!frame || !frame->IsMain())
    return;
  // The old address is saved before url_ is overwritten, because the callback takes both; GetURL
  // called from inside it already gives the new one.
  CefString old_url = url_;
  url_ = frame->GetURL();
  // A change of fragment alone still updates url_ but is not reported. On the first load the old
  // address is empty, so the callback runs.
  if (main_url_change_ && DifferBeforeFragment(old_url, url_))
    main_url_change_(old_url, url_);
}

void CefControlBase::OnTitleChange(Browser, const CefString& title) {
  if (title_change_)
    title_change_(title.ToWString());
}

void CefControlBase::OnLoadingStateChange(Browser,
                                          bool is_loading,
                                          bool can_back,
                                          bool can_forward) {
  if (loading_state_change_)
    loading_state_change_(is_loading, can_back, can_forward);
}

void CefControlBase::OnLoadStart(Browser, Frame) {
  if (load_start_)
    load_start_();
}

void CefControlBase::OnLoadEnd(Browser, Frame, int http_status_code) {
  if (load_end_)
    load_end_(http_status_code);
}

void CefControlBase::OnLoadError(Browser,
                                 Frame,
                                 cef_errorcode_t error_code,
                                 const CefString& error_text,
                                 const CefString& failed_url) {
  if (load_error_)
    load_error_(error_code, error_text, failed_url);
}

bool CefControlBase::OnBeforePopup(Browser,
                                   Frame,
                                   const CefString& target_url,
                                   const CefString&,
                                   cef_window_open_disposition_t,
                                   bool,
                                   const CefPopupFeatures&,
                                   CefWindowInfo&,
                                   CefRefPtr<CefClient>&,
                                   CefBrowserSettings&,
                                   bool*) {
  // The owner decides by the address alone, so without one it is not asked and the answer is
  // false, as when no callback is set.
  if (!before_popup_ || target_url.empty())
    return false;
  return before_popup_(target_url.ToWString());
}

void CefControlBase::OnAfterCreated(Browser browser) {
  if (after_created_)
    after_created_(browser);
}

void CefControlBase::OnBeforeClose(Browser browser) {
  if (before_close_)
    before_close_(browser);
}

bool CefControlBase::OnBeforeBrowse(Browser browser,
                                    Frame frame,
                                    CefRefPtr<CefRequest> request,
                                    bool is_redirect) {
  return before_browse_ ? before_browse_(browser, frame, request, is_redirect) : false;
}

void CefControlBase::OnProtocolExecution(Browser browser, const CefString& url, bool& allow) {
  if (protocol_execution_)
    protocol_execution_(browser, url, allow);
}

cef_return_value_t CefControlBase::OnBeforeResourceLoad(Browser,
                                                        Frame,
                                                        CefRefPtr<CefRequest> request,
                                                        CefRefPtr<CefRequestCallback>) {
  // RV_CONTINUE lets the request go ahead when no callback is there to judge it.
  if (!before_resource_load_)
    return RV_CONTINUE;
  bool out_flag = false;
  return before_resource_load_(request, out_flag);
}

void CefControlBase::OnBeforeDownload(Browser browser,
                                      CefRefPtr<CefDownloadItem> item,
                                      const CefString& suggested_name,
                                      CefRefPtr<CefBeforeDownloadCallback> callback) {
  if (before_download_)
    before_download_(browser, item, suggested_name, callback);
}

void CefControlBase::OnDownloadUpdated(Browser browser,
                                       CefRefPtr<CefDownloadItem> item,
                                       CefRefPtr<CefDownloadItemCallback> callback) {
  if (download_updated_)
    download_updated_(browser, item, callback);
}

bool CefControlBase::OnFileDialog(Browser,
                                  cef_file_dialog_mode_t mode,
                                  const CefString& title,
                                  const CefString& default_file_path,
                                  const std::vector<CefString>& accept_filters,
                                  int selected_accept_filter,
                                  CefRefPtr<CefFileDialogCallback> callback) {
  if (!file_dialog_)
    return false;
  return file_dialog_(mode, title, default_file_path, accept_filters, selected_accept_filter,
                      callback);
}

bool CefControlBase::OnExecuteCppFunc(const CefString& function_name,
                                      const CefString& params,
                                      int js_callback_id,
                                      Browser browser) {
  if (!js_bridge_)
    return false;
  // Noted before the bridge runs, so a callback result that arrives during the call already finds
  // the thread. Each page call overwrites it, so the latest one counts.
  page_call_thread_id_ = ThreadRegistry::CurrentThreadId();
  return js_bridge_->ExecuteCppFunc(function_name, params, js_callback_id, browser);
}

bool CefControlBase::OnExecuteCppCallbackFunc(int cpp_callback_id, const CefString& json_string) {
  if (!js_bridge_)
    return false;
  // -1 means no page call has come yet, so there is no thread to go to and the bridge runs right
  // here, with its own answer returned.
  if (page_call_thread_id_ == -1)
    return js_bridge_->ExecuteCppCallbackFunc(cpp_callback_id, json_string);
  // The task takes its own reference, which keeps the bridge alive until it has run even if the
  // control lets go of js_bridge_.
  std::shared_ptr<CefJSBridge> bridge = js_bridge_;
  ThreadRegistry::PostTask(page_call_thread_id_,
                           ToWeakCallback([bridge, cpp_callback_id, json_string] {
                             bridge->ExecuteCppCallbackFunc(cpp_callback_id, json_string);
                           }));
  // The posted task has not answered yet, so this false says nothing about its outcome.
  return false;
}

}  // namespace tov_comp

/*
 * Answers the runtime's page, load, request and download callbacks in one of three ways. Plain
 * notifications are posted to the UI thread in closures that capture copies, because the arguments
 * may be gone when the closure runs. Questions that need an answer before the callback returns run
 * the delegate at once and capture by reference; the local result is preset to the answer that
 * applies when no delegate is attached. Menu, console, page dialog and quota callbacks are decided
 * here without asking the delegate.
 */
#include "browser/browser_handler.h"

namespace tov_comp {

void BrowserHandler::OnBeforeContextMenu(CefRefPtr<CefBrowser>,
                                         CefRefPtr<CefFrame>,
                                         CefRefPtr<CefContextMenuParams>,
                                         CefRefPtr<CefMenuModel> model) {
  // The runtime shows no menu for an empty model, so clearing it is enough to suppress the menu.
  if (model && model->GetCount() > 0)
    model->Clear();
}

bool BrowserHandler::OnContextMenuCommand(CefRefPtr<CefBrowser> browser,
                                          CefRefPtr<CefFrame> frame,
                                          CefRefPtr<CefContextMenuParams> params,
                                          int command_id,
                                          int event_flags) {
  // Stays false if WithDelegate finds no delegate. Capturing it by reference works because the
  // call has finished when WithDelegate returns; the same pattern in a posted closure would write
  // to a dead local.
  bool handled = false;
  WithDelegate([&](HandlerDelegate* delegate) {
    handled = delegate->OnContextMenuCommand(browser, frame, params, command_id, event_flags);
  });
  return handled;
}

void BrowserHandler::OnAddressChange(CefRefPtr<CefBrowser> browser,
                                     CefRefPtr<CefFrame> frame,
                                     const CefString& url) {
  // The url is captured by value: the parameter refers to a string that is only sure to exist
  // during this callback.
  PostToDelegate(
      [browser, frame, url](HandlerDelegate* d) { d->OnAddressChange(browser, frame, url); });
}

void BrowserHandler::OnTitleChange(CefRefPtr<CefBrowser> browser, const CefString& title) {
  PostToDelegate([browser, title](HandlerDelegate* d) { d->OnTitleChange(browser, title); });
}

bool BrowserHandler::OnConsoleMessage(CefRefPtr<CefBrowser>,
                                      const CefString&,
                                      const CefString&,
                                      int) {
  // True tells the runtime that the message has been dealt with, which keeps it out of the
  // runtime's own console output.
  return true;
}

bool BrowserHandler::OnJSDialog(CefRefPtr<CefBrowser>,
                                const CefString&,
                                cef_jsdialog_type_t,
                                const CefString&,
                                const CefString&,
                                CefRefPtr<CefJSDialogCallback>,
                                bool& suppress_message) {
  // The two answers belong together: suppressing while returning false drops the dialog and lets
  // the script go on. Returning true would promise a later answer through the callback, and the
  // page would wait for it.
  suppress_message = true;
  return false;
}

void BrowserHandler::OnLoadingStateChange(CefRefPtr<CefBrowser> browser,
                                          bool is_loading,
                                          bool can_go_back,
                                          bool can_go_forward) {
  // The default copy capture takes the browser reference and the three flags. No member is used
  // inside, so the handler itself is not captured.
  PostToDelegate([=](HandlerDelegate* d) {
    d->OnLoadingStateChange(browser, is_loading, can_go_back, can_go_forward);
  });
}

void BrowserHandler::OnLoadStart(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame) {
  PostToDelegate([browser, frame](HandlerDelegate* d) { d->OnLoadStart(browser, frame); });
}

void BrowserHandler::OnLoadEnd(CefRefPtr<CefBrowser> browser,
                               CefRefPtr<CefFrame> frame,
                               int http_status_code) {
  PostToDelegate([=](HandlerDelegate* d) { d->OnLoadEnd(browser, frame, http_status_code); });
}

void BrowserHandler::OnLoadError(CefRefPtr<CefBrowser> browser,
                                 CefRefPtr<CefFrame> frame,
                                 cef_errorcode_t error_code,
                                 const CefString& error_text,
                                 const CefString& failed_url) {
  // Copy capture also copies the strings behind the two reference parameters, so the error text
  // and the failed url survive until the UI thread gets to them.
  PostToDelegate([=](HandlerDelegate* d) {
    d->OnLoadError(browser, frame, error_code, error_text, failed_url);
  });
}

bool BrowserHandler::OnBeforeBrowse(CefRefPtr<CefBrowser> browser,
                                    CefRefPtr<CefFrame> frame,
                                    CefRefPtr<CefRequest> request,
                                    bool is_redirect) {
  // Without a delegate the navigation goes ahead.
  bool cancel = false;
  WithDelegate([&](HandlerDelegate* d) {
    cancel = d->OnBeforeBrowse(browser, frame, request, is_redirect);
  });
  return cancel;
}

cef_return_value_t BrowserHandler::OnBeforeResourceLoad(CefRefPtr<CefBrowser> browser,
                                                        CefRefPtr<CefFrame> frame,
                                                        CefRefPtr<CefRequest> request,
                                                        CefRefPtr<CefRequestCallback> callback) {
  // Without a delegate the resource loads normally and the callback is left unused, which is right
  // for RV_CONTINUE because nothing is suspended.
  cef_return_value_t result = RV_CONTINUE;
  WithDelegate([&](HandlerDelegate* d) {
    result = d->OnBeforeResourceLoad(browser, frame, request, callback);
  });
  return result;
}

void BrowserHandler::OnProtocolExecution(CefRefPtr<CefBrowser> browser,
                                         const CefString& url,
                                         bool& allow_os_execution) {
  // The runtime's own flag is passed through by reference, so the delegate's decision is in place
  // when this returns. This could not be posted.
  WithDelegate(
      [&](HandlerDelegate* d) { d->OnProtocolExecution(browser, url, allow_os_execution); });
}

bool BrowserHandler::OnQuotaRequest(CefRefPtr<CefBrowser>,
                                    const CefString&,
                                    int64_t new_size,
                                    CefRefPtr<CefRequestCallback> callback) {
  // Both outcomes go through the callback: 10485760 bytes gives Continue(true), 20971521 gives
  // Continue(false).
  if (callback)
    callback->Continue(new_size <= kMaxStorageQuota);
  // Means that the request is answered through the callback, so it is returned for a refusal as
  // well.
  return true;
}

void BrowserHandler::OnRenderProcessTerminated(CefRefPtr<CefBrowser> browser,
                                               cef_termination_status_t status) {
  PostToDelegate(
      [browser, status](HandlerDelegate* d) { d->OnRenderProcessTerminated(browser, status); });
}

void BrowserHandler::OnBeforeDownload(CefRefPtr<CefBrowser> browser,
                                      CefRefPtr<CefDownloadItem> download_item,
                                      const CefString& suggested_name,
                                      CefRefPtr<CefBeforeDownloadCallback> callback) {
  // Synchronous although nothing is returned, because the download item is only meant to be used
  // while the runtime's callback is running. Posting it would hand the delegate an item that may
  // no longer be valid.
  WithDelegate([&](HandlerDelegate* d) {
    d->OnBeforeDownload(browser, download_item, suggested_name, callback);
  });
}

void BrowserHandler::OnDownloadUpdated(CefRefPtr<CefBrowser> browser,
                                       CefRefPtr<CefDownloadItem> download_item,
                                       CefRefPtr<CefDownloadItemCallback> callback) {
  WithDelegate([&](HandlerDelegate* d) { d->OnDownloadUpdated(browser, download_item, callback); });
}

bool BrowserHandler::OnFileDialog(CefRefPtr<CefBrowser> browser,
                                  cef_file_dialog_mode_t mode,
                                  const CefString& title,
                                  const CefString& default_file_path,
                                  const std::vector<CefString>& accept_filters,
                                  int selected_accept_filter,
                                  CefRefPtr<CefFileDialogCallback> callback) {
  // False leaves the runtime to show its own file dialog, so a page is not left waiting when no
  // delegate is attached.
  bool handled = false;
  WithDelegate([&](HandlerDelegate* d) {
    handled = d->OnFileDialog(browser, mode, title, default_file_path, accept_filters,
                              selected_accept_filter, callback);
  });
  return handled;
}

}  // namespace tov_comp

/*
 * Declares the callbacks through which a browser reports to its owner and asks for decisions.
 * Callbacks that return a value ask, and their defaults answer false or RV_CONTINUE. Handlers are
 * reached through the getters of CefClient, which may return null. Where an answer can wait, a
 * callback object is passed along for the handler to answer through later.
 */
#pragma once

// The handler interfaces a client gives the engine. Every callback has the engine's default, so
// a handler overrides only what it answers. The engine calls them on its UI thread (TID_UI).

#include <cstdint>
#include <vector>

#include "platform/cef/cef_base.h"
#include "platform/cef/cef_callbacks.h"
#include "platform/cef/cef_string.h"
#include "platform/cef/cef_types.h"
#include "platform/win32/cursor_api.h"

// Declared by name only: cef_client.h includes this header, so including it here would make a
// cycle.
class CefBrowser;
class CefFrame;
class CefClient;

class CefLifeSpanHandler : public virtual CefBase {
 public:
  // In CEF's contract true cancels the popup. Window info, client and settings come as non-const
  // references, so a handler can change them for the new browser.
  virtual bool OnBeforePopup(CefRefPtr<CefBrowser>,
                             CefRefPtr<CefFrame>,
                             const CefString& /*target_url*/,
                             const CefString& /*target_frame_name*/,
                             cef_window_open_disposition_t,
                             bool /*user_gesture*/,
                             const CefPopupFeatures&,
                             CefWindowInfo&,
                             CefRefPtr<CefClient>&,
                             CefBrowserSettings&,
                             bool* /*no_javascript_access*/) {
    return false;
  }
  virtual void OnAfterCreated(CefRefPtr<CefBrowser>) {}
  // False leaves the close to its normal course; true means the owner finishes it itself.
  virtual bool DoClose(CefRefPtr<CefBrowser>) { return false; }
  // The last life span callback for a browser in CEF's order, so the place to drop references that
  // would keep it alive.
  virtual void OnBeforeClose(CefRefPtr<CefBrowser>) {}
};

class CefRenderHandler : public virtual CefBase {
 public:
  virtual bool GetRootScreenRect(CefRefPtr<CefBrowser>, CefRect&) { return false; }
  // False says the rectangle was not filled in, so the caller cannot rely on it.
  virtual bool GetViewRect(CefRefPtr<CefBrowser>, CefRect&) { return false; }
  // The first two integers are a point in the view; the last two receive that point on the screen.
  virtual bool GetScreenPoint(CefRefPtr<CefBrowser>, int, int, int&, int&) { return false; }
  virtual void OnPopupShow(CefRefPtr<CefBrowser>, bool) {}
  virtual void OnPopupSize(CefRefPtr<CefBrowser>, const CefRect&) {}
  // CEF passes four bytes per pixel, so an 800 by 600 view takes 1,920,000 bytes. The rectangles
  // mark what changed. The buffer is only lent for the call: copy what must outlast it.
  virtual void OnPaint(CefRefPtr<CefBrowser>,
                       cef_paint_element_type_t,
                       const RectList&,
                       const void* /*buffer*/,
                       int /*width*/,
                       int /*height*/) {}
  virtual void OnCursorChange(CefRefPtr<CefBrowser>, HCURSOR) {}
};

class CefContextMenuHandler : public virtual CefBase {
 public:
  virtual void OnBeforeContextMenu(CefRefPtr<CefBrowser>,
                                   CefRefPtr<CefFrame>,
                                   CefRefPtr<CefContextMenuParams>,
                                   CefRefPtr<CefMenuModel>) {}
  virtual bool OnContextMenuCommand(CefRefPtr<CefBrowser>,
                                    CefRefPtr<CefFrame>,
                                    CefRefPtr<CefContextMenuParams>,
                                    int /*command_id*/,
                                    int /*event_flags*/) {
    return false;
  }
};

class CefDisplayHandler : public virtual CefBase {
 public:
  virtual void OnAddressChange(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>, const CefString&) {}
  virtual void OnTitleChange(CefRefPtr<CefBrowser>, const CefString&) {}
  // True keeps the message out of the engine's own console output.
  virtual bool OnConsoleMessage(CefRefPtr<CefBrowser>,
                                const CefString& /*message*/,
                                const CefString& /*source*/,
                                int /*line*/) {
    return false;
  }
};

class CefJSDialogHandler : public virtual CefBase {
 public:
  // With true the handler takes over the dialog and must answer through the callback, at once or
  // later, because the page's script waits for it. With false the callback is not to be used, and
  // setting suppress_message drops the dialog unseen.
  virtual bool OnJSDialog(CefRefPtr<CefBrowser>,
                          const CefString& /*origin_url*/,
                          cef_jsdialog_type_t,
                          const CefString& /*message_text*/,
                          const CefString& /*default_prompt_text*/,
                          CefRefPtr<CefJSDialogCallback>,
                          bool& /*suppress_message*/) {
    return false;
  }
  virtual bool OnBeforeUnloadDialog(CefRefPtr<CefBrowser>,
                                    const CefString& /*message_text*/,
                                    bool /*is_reload*/,
                                    CefRefPtr<CefJSDialogCallback>) {
    return false;
  }
};

class CefLoadHandler : public virtual CefBase {
 public:
  // The flags are, in order: loading, can go back, can go forward.
  virtual void OnLoadingStateChange(CefRefPtr<CefBrowser>, bool, bool, bool) {}
  virtual void OnLoadStart(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>) {}
  // Runs for single frames, so check which frame it is before treating the whole page as loaded.
  virtual void OnLoadEnd(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>, int /*http_status*/) {}
  virtual void OnLoadError(CefRefPtr<CefBrowser>,
                           CefRefPtr<CefFrame>,
                           cef_errorcode_t,
                           const CefString& /*error_text*/,
                           const CefString& /*failed_url*/) {}
};

class CefRequestHandler : public virtual CefBase {
 public:
  // True cancels the navigation.
  virtual bool OnBeforeBrowse(CefRefPtr<CefBrowser>,
                              CefRefPtr<CefFrame>,
                              CefRefPtr<CefRequest>,
                              bool /*is_redirect*/) {
    return false;
  }
  // RV_CANCEL stops the request. RV_CONTINUE_ASYNC holds it until the handler calls Continue on
  // the request callback, so that callback must be kept until then.
  virtual cef_return_value_t OnBeforeResourceLoad(CefRefPtr<CefBrowser>,
                                                  CefRefPtr<CefFrame>,
                                                  CefRefPtr<CefRequest>,
                                                  CefRefPtr<CefRequestCallback>) {
    return RV_CONTINUE;
  }
  // The bool is an output: it decides whether the operating system may open the address.
  virtual void OnProtocolExecution(CefRefPtr<CefBrowser>, const CefString&, bool&) {}
  virtual bool OnQuotaRequest(CefRefPtr<CefBrowser>,
                              const CefString& /*origin_url*/,
                              int64_t /*new_size*/,
                              CefRefPtr<CefRequestCallback>) {
    return false;
  }
  virtual void OnRenderProcessTerminated(CefRefPtr<CefBrowser>, cef_termination_status_t) {}
};

class CefDownloadHandler : public virtual CefBase {
 public:
  virtual void OnBeforeDownload(CefRefPtr<CefBrowser>,
                                CefRefPtr<CefDownloadItem>,
                                const CefString& /*suggested_name*/,
                                CefRefPtr<CefBeforeDownloadCallback>) {}
  virtual void OnDownloadUpdated(CefRefPtr<CefBrowser>,
                                 CefRefPtr<CefDownloadItem>,
                                 CefRefPtr<CefDownloadItemCallback>) {}
};

class CefDialogHandler : public virtual CefBase {
 public:
  virtual bool OnFileDialog(CefRefPtr<CefBrowser>,
                            cef_file_dialog_mode_t,
                            const CefString& /*title*/,
                            const CefString& /*default_file_path*/,
                            const std::vector<CefString>& /*accept_filters*/,
                            int /*selected_accept_filter*/,
                            CefRefPtr<CefFileDialogCallback>) {
    return false;
  }
};

// Headless pages have no drag, position or key hooks of their own; the defaults answer.
class CefDragHandler : public virtual CefBase {};
class CefGeolocationHandler : public virtual CefBase {};
class CefKeyboardHandler : public virtual CefBase {};

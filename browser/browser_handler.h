/*
 * Carries what the browser runtime reports over to a web view on another thread. Geometry
 * questions are answered directly from the stored window handle and view rectangle, without a
 * delegate call. A painted frame is first copied into a buffer owned by the handler, and a posted
 * closure then lends that buffer to the delegate on the UI thread. An owner sets the host window
 * and the delegate before it asks for a browser, so that the first callbacks find both. On the way
 * out it closes the browsers first and then clears the window and the delegate.
 */
#pragma once

// The client a web view hands the runtime for its browsers. It applies the launcher's fixed page
// policies (no context menu, no page dialogs, no console output, no popup windows, a 20 MiB
// storage quota), keeps the browsers made with it, and hands everything else to its delegate,
// the web view: most reports as closures posted to the UI thread and bound to the delegate's
// weak flag, the few the runtime waits for synchronously on the runtime's thread. The owner's
// calls come on the UI thread; the runtime's on its own. The browser list, the current browser,
// the delegate and the host window are guarded; a synchronous delegate call and a change of
// delegate exclude each other, so the runtime never calls a delegate that is being detached.

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "base/weak_callback.h"
#include "browser/unregisted_callback_list.h"
#include "platform/cef/cef_browser.h"
#include "platform/cef/cef_client.h"
#include "platform/win32/window_api.h"

namespace tov_comp {

// Reference counted, and also passed to the runtime as the client of its browsers, so it can
// outlive the web view that made it. That is why it holds the delegate by plain pointer plus weak
// flag and must be told when the view goes away.
class BrowserHandler : public tbase::SupportWeakCallback,
                       public CefClient,
                       public CefLifeSpanHandler,
                       public CefRenderHandler,
                       public CefContextMenuHandler,
                       public CefDisplayHandler,
                       public CefDragHandler,
                       public CefGeolocationHandler,
                       public CefJSDialogHandler,
                       public CefKeyboardHandler,
                       public CefLoadHandler,
                       public CefRequestHandler,
                       public CefDownloadHandler,
                       public CefDialogHandler {
 public:
  // 20 * 1024 * 1024 bytes, compared inclusively in OnQuotaRequest: a request for 20971520 is
  // granted and one for 20971521 is refused.
  static constexpr int64_t kMaxStorageQuota = 20971520;

  // Implemented by the web view. The weak callback base is virtual so that an implementer which
  // also reaches it virtually through another base holds a single weak flag, the one that posted
  // calls are bound to. The handler does not own its delegate.
  class HandlerDelegate : public virtual tbase::SupportWeakCallback {
   public:
    // Runs on the UI thread while the handler holds its paint lock, so the buffer pointer is valid
    // only during the call and the work should be short. The string can be longer than the frame:
    // take the byte count from width * height * 4, not from its size. After a newer frame has
    // overwritten an older one, the call carries the newer pixels and size but the dirty
    // rectangles of its own post.
    virtual void OnPaint(CefRefPtr<CefBrowser> browser,
                         cef_paint_element_type_t type,
                         const RectList& dirty_rects,
                         const std::string* buffer,
                         int width,
                         int height) = 0;
    // Posted to the UI thread. Showing says nothing about position or size, which arrive
    // separately through OnPopupSize; hiding is the signal to drop the popup's rectangle.
    virtual void OnPopupShow(CefRefPtr<CefBrowser> browser, bool show) = 0;
    virtual void OnPopupSize(CefRefPtr<CefBrowser> browser, const CefRect& rect) = 0;
    virtual void UpdateWindowPos() = 0;
    virtual void OnBeforeContextMenu(CefRefPtr<CefBrowser> browser,
                                     CefRefPtr<CefFrame> frame,
                                     CefRefPtr<CefContextMenuParams> params,
                                     CefRefPtr<CefMenuModel> model) = 0;
    // Called synchronously, because the runtime needs the answer: true means the command was
    // handled here. The handler answers false when no delegate is attached, which leaves the
    // command to the runtime.
    virtual bool OnContextMenuCommand(CefRefPtr<CefBrowser> browser,
                                      CefRefPtr<CefFrame> frame,
                                      CefRefPtr<CefContextMenuParams> params,
                                      int command_id,
                                      int event_flags) = 0;
    // Posted with copies of its arguments, so by the time it runs the frame may already be at
    // another address. Use the url given here as the reported one.
    virtual void OnAddressChange(CefRefPtr<CefBrowser> browser,
                                 CefRefPtr<CefFrame> frame,
                                 const CefString& url) = 0;
    virtual void OnTitleChange(CefRefPtr<CefBrowser> browser, const CefString& title) = 0;
    virtual void OnLoadingStateChange(CefRefPtr<CefBrowser> browser,
                                      bool is_loading,
                                      bool can_go_back,
                                      bool can_go_forward) = 0;
    // Load reports come per frame, subframes included, so an implementer that tracks the whole
    // page has to check whether the frame is the main one.
    virtual void OnLoadStart(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame) = 0;
    virtual void OnLoadEnd(CefRefPtr<CefBrowser> browser,
                           CefRefPtr<CefFrame> frame,
                           int http_status_code) = 0;
    virtual void OnLoadError(CefRefPtr<CefBrowser> browser,
                             CefRefPtr<CefFrame> frame,
                             cef_errorcode_t error_code,
                             const CefString& error_text,
                             const CefString& failed_url) = 0;
    virtual bool OnBeforePopup(CefRefPtr<CefBrowser> browser,
                               CefRefPtr<CefFrame> frame,
                               const CefString& target_url,
                               const CefString& target_frame_name,
                               cef_window_open_disposition_t target_disposition,
                               bool user_gesture,
                               const CefPopupFeatures& popup_features,
                               CefWindowInfo& window_info,
                               CefRefPtr<CefClient>& client,
                               CefBrowserSettings& settings,
                               bool* no_javascript_access) = 0;
    virtual void OnAfterCreated(CefRefPtr<CefBrowser> browser) = 0;
    virtual void OnBeforeClose(CefRefPtr<CefBrowser> browser) = 0;
    // Called synchronously before the navigation goes on; true cancels it. It must not wait for
    // work on the UI thread, which may itself be waiting in SetHandlerDelegate for this call to
    // end.
    virtual bool OnBeforeBrowse(CefRefPtr<CefBrowser> browser,
                                CefRefPtr<CefFrame> frame,
                                CefRefPtr<CefRequest> request,
                                bool is_redirect) = 0;
    // The answer goes back through allow_os_execution, which refers to the runtime's own variable.
    // It has to be written before returning; left alone, it keeps the value the runtime passed in.
    virtual void OnProtocolExecution(CefRefPtr<CefBrowser> browser,
                                     const CefString& url,
                                     bool& allow_os_execution) = 0;
    // Called synchronously, so changes to the request made before returning still apply to the
    // load. RV_CONTINUE lets it proceed and RV_CANCEL stops it. With RV_CONTINUE_ASYNC the load
    // stays suspended until the callback is run, so the callback must then be kept and answered.
    virtual cef_return_value_t OnBeforeResourceLoad(CefRefPtr<CefBrowser> browser,
                                                    CefRefPtr<CefFrame> frame,
                                                    CefRefPtr<CefRequest> request,
                                                    CefRefPtr<CefRequestCallback> callback) = 0;
    virtual void OnRenderProcessTerminated(CefRefPtr<CefBrowser> browser,
                                           cef_termination_status_t status) = 0;
    // Called synchronously. The download goes ahead only once the callback is continued, which may
    // happen after this returns because the callback is reference counted. The download item
    // should be read during the call and not kept.
    virtual void OnBeforeDownload(CefRefPtr<CefBrowser> browser,
                                  CefRefPtr<CefDownloadItem> download_item,
                                  const CefString& suggested_name,
                                  CefRefPtr<CefBeforeDownloadCallback> callback) = 0;
    virtual void OnDownloadUpdated(CefRefPtr<CefBrowser> browser,
                                   CefRefPtr<CefDownloadItem> download_item,
                                   CefRefPtr<CefDownloadItemCallback> callback) = 0;
    // True takes over the dialog and with it the duty to answer the callback, at once or later.
    // False, also the handler's answer without a delegate, lets the runtime show its own dialog.
    virtual bool OnFileDialog(CefRefPtr<CefBrowser> browser,
                              cef_file_dialog_mode_t mode,
                              const CefString& title,
                              const CefString& default_file_path,
                              const std::vector<CefString>& accept_filters,
                              int selected_accept_filter,
                              CefRefPtr<CefFileDialogCallback> callback) = 0;
    virtual bool OnExecuteCppFunc(const CefString& function_name,
                                  const CefString& params,
                                  int js_callback_id,
                                  CefRefPtr<CefBrowser> browser) = 0;
    virtual bool OnExecuteCppCallbackFunc(int cpp_callback_id, const CefString& json_string) = 0;
  };

  BrowserHandler();

  // The owner's calls, on the UI thread.
  void SetHostWindow(HWND window);
  // Null detaches. Since a change of delegate and a synchronous delegate call exclude each other,
  // this can block until a running call returns; once it is back, the old delegate gets no further
  // synchronous calls. Do not call it from inside such a call, where it would wait for itself.
  void SetHandlerDelegate(HandlerDelegate* handler);
  // Null until the runtime has finished creating a browser, which happens some time after it was
  // asked for, so callers test the result. The returned reference keeps the browser object alive
  // while they use it.
  CefRefPtr<CefBrowser> GetBrowser();
  // Takes the control's position inside its window, but the runtime is told only the size. For
  // example {100, 50, 900, 650} becomes a view of 800 by 600 at origin 0, 0.
  void SetViewRect(RECT rc);
  // For work that needs a browser which does not exist yet. The callback may run long after the
  // caller has returned, so whatever it captures by plain pointer needs its own check that it is
  // still alive.
  UnregisterCallback AddAfterCreateTask(const std::function<void()>& cb);
  void CloseAllBrowser();
  // Reads an atomic without taking lock_, so it is cheap to call but only a snapshot: focus in the
  // page can move right after.
  bool IsCurFieldEditable() const { return is_focus_oneditable_field_; }
  // The cursor the page last asked for; null before it asked.
  HCURSOR GetPageCursor() const { return page_cursor_; }

  // CefClient.
  CefRefPtr<CefContextMenuHandler> GetContextMenuHandler() override { return this; }
  // The runtime uses its default behaviour for a handler that is returned as null. The fixed
  // policies on menus, dialogs, console output and quota therefore hold only while these getters
  // return this object.
  CefRefPtr<CefDialogHandler> GetDialogHandler() override { return this; }
  CefRefPtr<CefDisplayHandler> GetDisplayHandler() override { return this; }
  CefRefPtr<CefDownloadHandler> GetDownloadHandler() override { return this; }
  CefRefPtr<CefDragHandler> GetDragHandler() override { return this; }
  CefRefPtr<CefGeolocationHandler> GetGeolocationHandler() override { return this; }
  CefRefPtr<CefJSDialogHandler> GetJSDialogHandler() override { return this; }
  CefRefPtr<CefKeyboardHandler> GetKeyboardHandler() override { return this; }
  CefRefPtr<CefLifeSpanHandler> GetLifeSpanHandler() override { return this; }
  CefRefPtr<CefLoadHandler> GetLoadHandler() override { return this; }
  CefRefPtr<CefRenderHandler> GetRenderHandler() override { return this; }
  CefRefPtr<CefRequestHandler> GetRequestHandler() override { return this; }
  bool OnProcessMessageReceived(CefRefPtr<CefBrowser> browser,
                                CefProcessId source_process,
                                CefRefPtr<CefProcessMessage> message) override;

  // CefLifeSpanHandler.
  bool OnBeforePopup(CefRefPtr<CefBrowser> browser,
                     CefRefPtr<CefFrame> frame,
                     const CefString& target_url,
                     const CefString& target_frame_name,
                     cef_window_open_disposition_t target_disposition,
                     bool user_gesture,
                     const CefPopupFeatures& popup_features,
                     CefWindowInfo& window_info,
                     CefRefPtr<CefClient>& client,
                     CefBrowserSettings& settings,
                     bool* no_javascript_access) override;
  void OnAfterCreated(CefRefPtr<CefBrowser> browser) override;
  void OnBeforeClose(CefRefPtr<CefBrowser> browser) override;

  // CefRenderHandler.
  bool GetRootScreenRect(CefRefPtr<CefBrowser> browser, CefRect& rect) override;
  // With a delegate attached the size comes from the stored view rectangle, since the view covers
  // just a part of the host window. Without one the host's whole client area is used, and false is
  // returned if there is no host.
  bool GetViewRect(CefRefPtr<CefBrowser> browser, CefRect& rect) override;
  // Returns false and leaves both outputs untouched when the host window is missing or already
  // destroyed. The conversion treats the given point as client coordinates of the host window.
  bool GetScreenPoint(CefRefPtr<CefBrowser> browser,
                      int view_x,
                      int view_y,
                      int& screen_x,
                      int& screen_y) override;
  // The two popup reports are posted with their values copied, since the runtime's rectangle need
  // not outlive the callback.
  void OnPopupShow(CefRefPtr<CefBrowser> browser, bool show) override;
  void OnPopupSize(CefRefPtr<CefBrowser> browser, const CefRect& rect) override;
  void OnPaint(CefRefPtr<CefBrowser> browser,
               cef_paint_element_type_t type,
               const RectList& dirty_rects,
               const void* buffer,
               int width,
               int height) override;
  // Stores the cursor and also sets it immediately on the calling thread; it does not go through
  // the delegate.
  void OnCursorChange(CefRefPtr<CefBrowser> browser, HCURSOR cursor) override;

  // CefContextMenuHandler.
  void OnBeforeContextMenu(CefRefPtr<CefBrowser> browser,
                           CefRefPtr<CefFrame> frame,
                           CefRefPtr<CefContextMenuParams> params,
                           CefRefPtr<CefMenuModel> model) override;
  bool OnContextMenuCommand(CefRefPtr<CefBrowser> browser,
                            CefRefPtr<CefFrame> frame,
                            CefRefPtr<CefContextMenuParams> params,
                            int command_id,
                            int event_flags) override;

  // CefDisplayHandler.
  void OnAddressChange(CefRefPtr<CefBrowser> browser,
                       CefRefPtr<CefFrame> frame,
                       const CefString& url) override;
  void OnTitleChange(CefRefPtr<CefBrowser> browser, const CefString& title) override;
  bool OnConsoleMessage(CefRefPtr<CefBrowser> browser,
                        const CefString& message,
                        const CefString& source,
                        int line) override;

  // CefJSDialogHandler.
  bool OnJSDialog(CefRefPtr<CefBrowser> browser,
                  const CefString& origin_url,
                  cef_jsdialog_type_t dialog_type,
                  const CefString& message_text,
                  const CefString& default_prompt_text,
                  CefRefPtr<CefJSDialogCallback> callback,
                  bool& suppress_message) override;

  // CefLoadHandler.
  void OnLoadingStateChange(CefRefPtr<CefBrowser> browser,
                            bool is_loading,
                            bool can_go_back,
                            bool can_go_forward) override;
  void OnLoadStart(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame) override;
  void OnLoadEnd(CefRefPtr<CefBrowser> browser,
                 CefRefPtr<CefFrame> frame,
                 int http_status_code) override;
  void OnLoadError(CefRefPtr<CefBrowser> browser,
                   CefRefPtr<CefFrame> frame,
                   cef_errorcode_t error_code,
                   const CefString& error_text,
                   const CefString& failed_url) override;

  // CefRequestHandler.
  bool OnBeforeBrowse(CefRefPtr<CefBrowser> browser,
                      CefRefPtr<CefFrame> frame,
                      CefRefPtr<CefRequest> request,
                      bool is_redirect) override;
  cef_return_value_t OnBeforeResourceLoad(CefRefPtr<CefBrowser> browser,
                                          CefRefPtr<CefFrame> frame,
                                          CefRefPtr<CefRequest> request,
                                          CefRefPtr<CefRequestCallback> callback) override;
  void OnProtocolExecution(CefRefPtr<CefBrowser> browser,
                           const CefString& url,
                           bool& allow_os_execution) override;
  bool OnQuotaRequest(CefRefPtr<CefBrowser> browser,
                      const CefString& origin_url,
                      int64_t new_size,
                      CefRefPtr<CefRequestCallback> callback) override;
  void OnRenderProcessTerminated(CefRefPtr<CefBrowser> browser,
                                 cef_termination_status_t status) override;

  // CefDownloadHandler.
  void OnBeforeDownload(CefRefPtr<CefBrowser> browser,
                        CefRefPtr<CefDownloadItem> download_item,
                        const CefString& suggested_name,
                        CefRefPtr<CefBeforeDownloadCallback> callback) override;
  void OnDownloadUpdated(CefRefPtr<CefBrowser> browser,
                         CefRefPtr<CefDownloadItem> download_item,
                         CefRefPtr<CefDownloadItemCallback> callback) override;

  // CefDialogHandler.
  bool OnFileDialog(CefRefPtr<CefBrowser> browser,
                    cef_file_dialog_mode_t mode,
                    const CefString& title,
                    const CefString& default_file_path,
                    const std::vector<CefString>& accept_filters,
                    int selected_accept_filter,
                    CefRefPtr<CefFileDialogCallback> callback) override;

 private:
  // Posts call(delegate) to the UI thread, bound to the delegate's weak flag; nothing without one.
  void PostToDelegate(std::function<void(HandlerDelegate*)> call);
  // Runs call(delegate) at once with the delegate held attached; false without one.
  bool WithDelegate(const std::function<void(HandlerDelegate*)>& call);
  void AfterCreated(CefRefPtr<CefBrowser> browser);
  void BeforeClose(CefRefPtr<CefBrowser> browser);
  void ApplyViewRect(const RECT& rc);

  // Held just long enough to copy the guarded fields into locals. Window calls such as
  // GetWindowRect and ClientToScreen are made after it is released, so a slow window cannot block
  // the other thread on it.
  mutable std::mutex lock_;
  CefRefPtr<CefBrowser> browser_;
  std::vector<CefRefPtr<CefBrowser>> browser_list_;
  HWND hwnd_ = nullptr;
  // Not owned. Null means detached: OnPaint then drops the frame before copying it, and
  // GetViewRect falls back to the host window.
  HandlerDelegate* handle_delegate_ = nullptr;
  // Lets a posted closure find out on the UI thread that the delegate has died since posting,
  // which the plain pointer cannot show.
  std::weak_ptr<tbase::WeakFlag> delegate_flag_;
  // Kept apart from lock_ because delegate code of unknown length runs during a synchronous call.
  // It is not recursive, so the thread holding it must not take it again.
  std::mutex delegate_call_lock_;
  // Read under lock_ together with the window and the delegate, so that GetViewRect decides from
  // one consistent set of values.
  RECT rect_cef_control_{0, 0, 0, 0};
  // The last frame of one element with the size it was painted at, so that a posted frame
  // always reads pixels and row width that belong together.
  struct PaintFrame {
    // Four bytes per pixel, rows packed without padding. A 200 by 100 frame needs 80000 bytes and
    // grows the string to 80001; a later 100 by 50 frame rewrites the first 20000 and leaves the
    // length alone, so the size does not describe the current frame.
    std::string pixels;
    int width = 0;
    int height = 0;
  };
  // The page and its popup, indexed by their element type; grown, never shrunk, and written
  // only while no posted frame is being read.
  PaintFrame paint_frames_[2];
  // Guards paint_frames_ and is held for the delegate's whole OnPaint, so the runtime's next frame
  // waits until the view has copied this one. OnPaint on the runtime's side releases it before
  // posting.
  std::mutex paint_lock_;
  std::atomic<bool> is_focus_oneditable_field_{false};
  // Atomic because the runtime's thread writes it in OnCursorChange while GetPageCursor reads it
  // without a lock.
  std::atomic<HCURSOR> page_cursor_{nullptr};
  UnregistedCallbackList<std::function<void()>> task_list_after_created_;
  std::weak_ptr<tbase::WeakFlag> own_flag_;
};

}  // namespace tov_comp

/*
 * Takes the embedded browser's callbacks and keeps track of the open browsers and the one now
 * shown, passing events on to a delegate. Creation and closing are posted to kThreadUI, where the
 * list and the current browser change. Popup requests and renderer messages call the delegate
 * directly on the runtime's thread. Closing and resizing go the other way, as tasks on TID_UI.
 * lock_ guards the shared fields and is released before the delegate or a browser's host is
 * called, while delegate_call_lock_ stays held through a direct delegate call. Where both are
 * needed, delegate_call_lock_ is taken first.
 */
#include "browser/browser_handler.h"

#include <algorithm>

#include "base/thread_registry.h"
#include "browser/cef_manager.h"
#include "platform/cef/cef_task.h"

namespace tov_comp {

namespace {

// Closes, on the runtime's UI thread, the browsers of a list copied when it was made.
class CloseAllBrowserTask : public CefTask {
 public:
  explicit CloseAllBrowserTask(const std::vector<CefRefPtr<CefBrowser>>& browser_list)
      : browser_list_(browser_list) {}
  void Execute() override {
    // True forces the close, so a page's unload prompt cannot hold it up.
    for (const CefRefPtr<CefBrowser>& browser : browser_list_)
      browser->GetHost()->CloseBrowser(true);
  }

 private:
  std::vector<CefRefPtr<CefBrowser>> browser_list_;
};

// Wraps a callable as a CefTask so that it can be posted to one of the runtime's threads.
class ViewRectTask : public CefTask {
 public:
  ViewRectTask(std::function<void()> work) : work_(std::move(work)) {}
  void Execute() override { work_(); }

 private:
  std::function<void()> work_;
};

}  // namespace

// The weak flag is fetched once here. OnAfterCreated and OnBeforeClose, which CEF calls on its own
// UI thread, then only copy it.
BrowserHandler::BrowserHandler() : own_flag_(GetWeakFlag()) {}

void BrowserHandler::SetHostWindow(HWND window) {
  std::lock_guard<std::mutex> guard(lock_);
  hwnd_ = window;
}

void BrowserHandler::SetHandlerDelegate(HandlerDelegate* handler) {
  // Made here, on the owner's thread, so the runtime's threads only ever copy it.
  std::weak_ptr<tbase::WeakFlag> flag =
      handler ? handler->GetWeakFlag() : std::weak_ptr<tbase::WeakFlag>();
  // Waits for a delegate call in progress in WithDelegate, so once this returns no such call still
  // uses the old delegate. The mutex is not recursive: a delegate must not call this from inside a
  // call made by WithDelegate, or the thread blocks on itself.
  std::lock_guard<std::mutex> calls(delegate_call_lock_);
  std::lock_guard<std::mutex> guard(lock_);
  handle_delegate_ = handler;
  delegate_flag_ = flag;
}

// Returns a counted reference, which stays valid if the browser is closed meanwhile. It is null
// before the first AfterCreated and after the last browser has closed.
CefRefPtr<CefBrowser> BrowserHandler::GetBrowser() {
  std::lock_guard<std::mutex> guard(lock_);
  return browser_;
}

// The callback runs at the end of the next AfterCreated and is then dropped. One added when a
// browser already exists waits for another to be created.
UnregisterCallback BrowserHandler::AddAfterCreateTask(const std::function<void()>& cb) {
  return task_list_after_created_.AddCallback(cb);
}

void BrowserHandler::CloseAllBrowser() {
  std::vector<CefRefPtr<CefBrowser>> browsers;
  {
    std::lock_guard<std::mutex> guard(lock_);
    // The task gets its own copy, because BeforeClose erases from the list on another thread while
    // the browsers close.
    browsers = browser_list_;
  }
  CefPostTask(TID_UI, new CloseAllBrowserTask(browsers));
}

void BrowserHandler::SetViewRect(RECT rc) {
  if (CefCurrentlyOn(TID_UI)) {
    ApplyViewRect(rc);
    return;
  }
  // The counted reference keeps the handler alive until the posted task has run.
  CefRefPtr<BrowserHandler> self(this);
  CefPostTask(TID_UI, new ViewRectTask([self, rc] { self->ApplyViewRect(rc); }));
}

void BrowserHandler::ApplyViewRect(const RECT& rc) {
  CefRefPtr<CefBrowser> browser;
  {
    std::lock_guard<std::mutex> guard(lock_);
    // The rectangle is stored before WasResized, which makes CEF ask for the view size again. With
    // no browser yet it is just kept, and AfterCreated gives the notice later.
    rect_cef_control_ = rc;
    browser = browser_;
  }
  if (browser && browser->GetHost())
    browser->GetHost()->WasResized();
}

// Queues a call to the delegate on kThreadUI and returns without waiting. The delegate's weak flag
// goes with it, so the call is skipped if the delegate is gone by then. For a call whose answer is
// needed at once, use WithDelegate.
void BrowserHandler::PostToDelegate(std::function<void(HandlerDelegate*)> call) {
  HandlerDelegate* delegate;
  std::weak_ptr<tbase::WeakFlag> flag;
  {
    std::lock_guard<std::mutex> guard(lock_);
    delegate = handle_delegate_;
    flag = delegate_flag_;
  }
  if (!delegate)
    return;
  ThreadRegistry::PostTask(kThreadUI, tbase::WeakCallback<std::function<void()>>(
                                          flag, [delegate, call] { call(delegate); }));
}

// Calls the delegate on the current thread and holds delegate_call_lock_ throughout, so
// SetHandlerDelegate cannot swap it out halfway. Returns false when there is no delegate. The call
// must not lead back into this method or SetHandlerDelegate, as both take the same lock.
bool BrowserHandler::WithDelegate(const std::function<void(HandlerDelegate*)>& call) {
  std::lock_guard<std::mutex> calls(delegate_call_lock_);
  HandlerDelegate* delegate;
  {
    std::lock_guard<std::mutex> guard(lock_);
    delegate = handle_delegate_;
  }
  if (!delegate)
    return false;
  call(delegate);
  return true;
}

// Each path returns true, which tells CEF to cancel the popup, so no new window opens. Instead the
// address is loaded into the current browser, unless the delegate refuses.
bool BrowserHandler::OnBeforePopup(CefRefPtr<CefBrowser> browser,
                                   CefRefPtr<CefFrame> frame,
                                   const CefString& target_url,
                                   const CefString& target_frame_name,
                                   cef_window_open_disposition_t target_disposition,
                                   bool user_gesture,
                                   const CefPopupFeatures& popup_features,
                                   CefWindowInfo& window_info,
                                   CefRefPtr<CefClient>& client,
                                   CefBrowserSettings& settings,
                                   bool* no_javascript_access) {
  CefRefPtr<CefBrowser> current = GetBrowser();
  if (!current || target_url.empty())
    return true;
  // Stays true when there is no delegate, so the address is then loaded without asking.
  bool load_here = true;
  WithDelegate([&](HandlerDelegate* delegate) {
    load_here = delegate->OnBeforePopup(browser, frame, target_url, target_frame_name,
                                        target_disposition, user_gesture, popup_features,
                                        window_info, client, settings, no_javascript_access);
  });
  if (load_here)
    current->GetMainFrame()->LoadURL(target_url);
  return true;
}

void BrowserHandler::OnAfterCreated(CefRefPtr<CefBrowser> browser) {
  CefRefPtr<BrowserHandler> self(this);
  ThreadRegistry::PostTask(kThreadUI,
                           tbase::WeakCallback<std::function<void()>>(
                               own_flag_, [self, browser] { self->AfterCreated(browser); }));
}

// Makes the new browser the current one and hides the one before, which stays open in the list.
// With A shown, creating B gives the list A, B with A hidden. If B then closes, BeforeClose brings
// A back.
void BrowserHandler::AfterCreated(CefRefPtr<CefBrowser> browser) {
  CefRefPtr<CefBrowser> previous;
  HandlerDelegate* delegate;
  {
    std::lock_guard<std::mutex> guard(lock_);
    browser_list_.push_back(browser);
    previous = browser_;
    browser_ = browser;
    delegate = handle_delegate_;
  }
  if (previous)
    previous->GetHost()->WasHidden(true);
  // A view size that came while the handler did not know its browser yet reaches the page now.
  browser->GetHost()->WasResized();
  // Paired with SubBrowserCount in BeforeClose, so each created browser must pass through both.
  CefManager::GetInstance()->AddBrowserCount();
  if (delegate) {
    delegate->OnAfterCreated(browser);
    // Only a browser with a native window of its own has a position to update. Off-screen
    // rendering has none.
    if (!CefManager::GetInstance()->IsOffScreenRendering())
      delegate->UpdateWindowPos();
  }
  // Run last, so the waiting callbacks already get the new browser from GetBrowser and the
  // delegate has been told of it.
  task_list_after_created_.RunAndClear();
}

void BrowserHandler::OnBeforeClose(CefRefPtr<CefBrowser> browser) {
  CefRefPtr<BrowserHandler> self(this);
  ThreadRegistry::PostTask(kThreadUI,
                           tbase::WeakCallback<std::function<void()>>(
                               own_flag_, [self, browser] { self->BeforeClose(browser); }));
}

void BrowserHandler::BeforeClose(CefRefPtr<CefBrowser> browser) {
  CefManager::GetInstance()->SubBrowserCount();
  CefRefPtr<CefBrowser> shown;
  HandlerDelegate* delegate;
  {
    std::lock_guard<std::mutex> guard(lock_);
    // Matched with IsSame rather than by pointer, since two references to one browser need not be
    // the same object.
    auto found =
        std::find_if(browser_list_.begin(), browser_list_.end(),
                     [&](const CefRefPtr<CefBrowser>& item) { return item->IsSame(browser); });
    if (found != browser_list_.end()) {
      bool was_current = browser_ && browser_->IsSame(browser);
      browser_list_.erase(found);
      if (was_current) {
        // The most recently added of the remaining browsers takes over. From A, B, C with C
        // current, closing C shows B, while closing A leaves C in place and shown stays null.
        browser_ = browser_list_.empty() ? nullptr : browser_list_.back();
        shown = browser_;
      }
    }
    delegate = handle_delegate_;
  }
  // Set only when the current browser closed and another is left. That one was hidden by
  // AfterCreated, so it is made visible and reloaded.
  if (shown) {
    shown->GetHost()->WasHidden(false);
    shown->Reload();
  }
  if (delegate)
    delegate->OnBeforeClose(browser);
}

// Handles messages sent by the renderer process, told apart by name. True means handled, and holds
// for the two delegate calls even when no delegate is set. Other names give false.
bool BrowserHandler::OnProcessMessageReceived(CefRefPtr<CefBrowser> browser,
                                              CefProcessId,
                                              CefRefPtr<CefProcessMessage> message) {
  std::string name = message->GetName().ToString();
  CefRefPtr<CefListValue> args = message->GetArgumentList();
  if (name == "FocusedNodeChanged") {
    is_focus_oneditable_field_ = args->GetBool(0);
    return true;
  }
  if (name == "CallCppFunction") {
    WithDelegate([&](HandlerDelegate* delegate) {
      delegate->OnExecuteCppFunc(args->GetString(0), args->GetString(1), args->GetInt(2), browser);
    });
    return true;
  }
  if (name == "ExecuteCppCallback") {
    WithDelegate([&](HandlerDelegate* delegate) {
      // The message carries the string first and the number second, the reverse of the delegate's
      // parameters.
      delegate->OnExecuteCppCallbackFunc(args->GetInt(1), args->GetString(0));
    });
    return true;
  }
  return false;
}

}  // namespace tov_comp

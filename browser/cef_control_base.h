#pragma once

// The common face of the web-view controls, as far as their owner uses it: the load-end and popup
// callbacks it attaches, the developer-tools view and the address to load. The off-screen and
// windowed controls derive from it once the browser engine exists; until then nothing does, and a
// window that looks for one finds none. Lives on the UI thread, except that the popup callback is
// run on a thread of the engine.

#include <functional>
#include <string>

#include "ui/framework/control.h"

namespace tov_comp {

class CefControlBase : public ui::Control {
 public:
  using LoadEndCallback = std::function<void(int http_status)>;
  using BeforePopupCallback = std::function<bool(const std::wstring& target_url)>;

  // Each replaces the stored callback; an empty one clears it.
  void AttachLoadEnd(LoadEndCallback callback) { load_end_ = std::move(callback); }
  void AttachBeforePopup(BeforePopupCallback callback) { before_popup_ = std::move(callback); }

  // Shows the developer tools of this control's page in view.
  virtual bool AttachDevTools(ui::Control* view) = 0;
  // Loads the address (UTF-8) in the main frame, now or once the browser exists.
  virtual void LoadURL(const std::string& url) = 0;

  // What the engine reports: a finished load, and a page asking for a new window.
  void OnLoadEnd(int http_status) {
    if (load_end_)
      load_end_(http_status);
  }
  bool OnBeforePopup(const std::wstring& target_url) {
    if (!before_popup_ || target_url.empty())
      return false;
    return before_popup_(target_url);
  }

 private:
  LoadEndCallback load_end_;
  BeforePopupCallback before_popup_;
};

}  // namespace tov_comp

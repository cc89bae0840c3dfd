#pragma once

// Shows and hides the system's touch keyboard for text input on touch screens; the rich edit
// asks for it when pressed and when it loses the focus. UI thread only.
//
// The X desktops this launcher runs on have no touch keyboard that a program asks for: the
// manager keeps the wanted visibility and shows nothing. Desktop keyboards that follow the
// focus of a text field need no request.

#include "base/weak_callback.h"

namespace ui {

class OnScreenKeyboardManager : public virtual tbase::SupportWeakCallback {
 public:
  static OnScreenKeyboardManager& GetInstance();

  void ShowOSK(bool show);
  bool wanted_visible() const { return show_; }

 private:
  bool show_ = false;
};

}  // namespace ui

#pragma once

// One dot of the main window's banner strip, in the dot row that owns it; the dot of the page
// shown is disabled, which shows its filled image. Built from "main/scroll_dot.xml". UI thread.

#include "base/weak_callback.h"
#include "ui/controls/list_container_element.h"

namespace MainComponents {

class ScrollDot : public ui::ListContainerElement, public virtual tbase::SupportWeakCallback {
 public:
  // After the skin was built: finds its "btn_dot".
  void InitElement();

  ui::Control* dot_button() const { return btn_dot_; }

 private:
  ui::Control* btn_dot_ = nullptr;
};

}  // namespace MainComponents

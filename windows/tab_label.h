#pragma once

// The label of one news tab, in the row of tab labels that owns it: the tab's name over a line
// that shows under the chosen tab. Its name lights up while the mouse is over it. Built from
// "main/tab_label.xml". UI thread.

#include "base/weak_callback.h"
#include "ui/controls/label.h"
#include "ui/controls/list_container_element.h"

namespace MainComponents {

class TabLabel : public ui::ListContainerElement, public virtual tbase::SupportWeakCallback {
 public:
  // After the skin was built: finds "tab_name" and "tab_line" and follows the mouse.
  void InitElement();

  ui::Label* name_label() const { return tab_name_; }
  ui::Control* line() const { return tab_line_; }

 private:
  bool OnMouseEnter(ui::EventArgs* args);
  bool OnMouseLeave(ui::EventArgs* args);

  ui::Label* tab_name_ = nullptr;
  ui::Control* tab_line_ = nullptr;
};

}  // namespace MainComponents

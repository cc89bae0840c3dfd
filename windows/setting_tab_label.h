#pragma once

// One label of the settings window's page column: a list element holding the page's name. The
// selected label's name is shown disabled, which the skin draws in black. Made by the settings
// window, owned by its label list. UI thread.

#include "base/weak_callback.h"
#include "ui/controls/label.h"
#include "ui/controls/list_container_element.h"

namespace SettingComponents {

class TabLabel : public ui::ListContainerElement, public virtual tbase::SupportWeakCallback {
 public:
  ui::LabelTemplate<ui::Control>* name_label = nullptr;
};

}  // namespace SettingComponents

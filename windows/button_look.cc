/*
 * Reads the button's fixed size before applying the class, which may bring its own, and puts it
 * back afterwards.
 */
#include "windows/button_look.h"

namespace MainComponents {

void ApplyButtonLook(ui::Button* button, const wchar_t* class_name) {
  if (!button)
    return;
  int width = button->GetFixedWidth();
  int height = button->GetFixedHeight();
  button->ApplyClass(class_name);
  button->SetFixedWidth(width, true, false);
  button->SetFixedHeight(height, false);
}

}  // namespace MainComponents

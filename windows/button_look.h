#pragma once

// Swapping a button's look without moving its neighbours. UI thread.

#include "ui/controls/button.h"

namespace MainComponents {

// The button takes the look of the class at the size it had: a changed size would re-arrange
// the panel around it. Nothing without a button.
void ApplyButtonLook(ui::Button* button, const wchar_t* class_name);

}  // namespace MainComponents

#pragma once

// What stands in the main window's skin for each web view while the browser engine is not
// running: a plain control that keeps the element's size and place and draws only what any control
// draws. It is no web view, so the window's search for one finds none and no page loads. UI
// thread.

#include "ui/framework/control.h"

namespace MainComponents {

class CefDummyControl : public ui::Control {};

}  // namespace MainComponents

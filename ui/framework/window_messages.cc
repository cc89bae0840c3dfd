#include "ui/framework/window.h"

#include "ui/render/render_context.h"

namespace ui {

LRESULT Window::HandleMessageInternal(UINT, WPARAM, LPARAM, bool& handled) {
  handled = false;
  return 0;
}

bool Window::HandleMouseEnterLeave(POINT, WPARAM, LPARAM) {
  return false;
}

}  // namespace ui

#include "ui/framework/window_impl_base.h"

namespace ui {

UINT WindowImplBase::GetClassStyle() const {
  return 0;
}

void WindowImplBase::OnFinalMessage(HWND) {}

LRESULT WindowImplBase::HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  return Window::HandleMessage(message, wparam, lparam);
}

LRESULT WindowImplBase::FilterMessage(UINT, WPARAM, LPARAM, bool& handled) {
  handled = false;
  return 0;
}

LONG WindowImplBase::GetStyle() {
  return 0;
}

Control* WindowImplBase::CreateControl(const std::wstring&) {
  return nullptr;
}

#define NOT_HANDLED(name)                                             \
  LRESULT WindowImplBase::name(UINT, WPARAM, LPARAM, bool& handled) { \
    handled = false;                                                  \
    return 0;                                                         \
  }
NOT_HANDLED(OnClose)
NOT_HANDLED(OnDestroy)
NOT_HANDLED(OnNcActivate)
NOT_HANDLED(OnNcCalcSize)
NOT_HANDLED(OnWindowPosChanging)
NOT_HANDLED(OnNcPaint)
NOT_HANDLED(OnNcLButtonDblClk)
NOT_HANDLED(OnNcHitTest)
NOT_HANDLED(OnGetMinMaxInfo)
NOT_HANDLED(OnMouseWheel)
NOT_HANDLED(OnMouseHover)
NOT_HANDLED(OnDpiChanged)
NOT_HANDLED(OnSize)
NOT_HANDLED(OnChar)
NOT_HANDLED(OnSysCommand)
NOT_HANDLED(OnKeyDown)
NOT_HANDLED(OnKillFocus)
NOT_HANDLED(OnSetFocus)
NOT_HANDLED(OnLButtonDown)
NOT_HANDLED(OnLButtonUp)
NOT_HANDLED(OnMouseMove)
#undef NOT_HANDLED

void WindowImplBase::ActiveWindow() {}

void WindowImplBase::SetTaskbarTitle(const std::wstring&) {}

LRESULT WindowImplBase::OnCreate(UINT, WPARAM, LPARAM) {
  return -1;
}

bool WindowImplBase::OnButtonClick(EventArgs*) {
  return true;
}

}  // namespace ui

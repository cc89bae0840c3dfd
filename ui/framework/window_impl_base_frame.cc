// The undecorated window's frame: hit codes for the caption and the resize borders, track sizes,
// the maximized position on other monitors and the shadow after a DPI change.

#include "platform/win32/arithmetic_api.h"
#include "platform/win32/input_api.h"
#include "platform/win32/monitor_api.h"
#include "platform/win32/window_geometry_api.h"
#include "ui/core/dpi_scale.h"
#include "ui/framework/control.h"
#include "ui/framework/control_kinds.h"
#include "ui/framework/layout.h"
#include "ui/framework/rect_geometry.h"
#include "ui/framework/shadow_box.h"
#include "ui/framework/window_impl_base.h"

namespace ui {

namespace {

// The casts to short keep the sign, because a monitor to the left of or above the primary one has
// negative screen coordinates: a low word of 0xFFF6 becomes -10, not 65526.
POINT ScreenPointOf(LPARAM lparam) {
  return {static_cast<short>(lparam & 0xFFFF), static_cast<short>((lparam >> 16) & 0xFFFF)};
}

WORD LowWord(WPARAM wparam) {
  return static_cast<WORD>(wparam & 0xFFFF);
}

// Push buttons and text entries take the mouse themselves, also inside the caption.
bool TakesTheMouse(Control* control) {
  return dynamic_cast<ControlPushButtonKind*>(control) ||
         dynamic_cast<BoxPushButtonKind*>(control) || dynamic_cast<TextEntryKind*>(control);
}

// One row of resize borders: the left corner, the right corner, else the middle code.
LRESULT CornerOrEdge(POINT point,
                     const RECT& area,
                     const RECT& size_box,
                     LRESULT left,
                     LRESULT right,
                     LRESULT middle) {
  // A corner is as wide as the side border. With area.left 10, area.right 200 and side borders of
  // 4, x from 10 to 13 is the left corner and x from 197 to 200 the right one.
  if (point.x >= area.left && point.x < area.left + size_box.left) {
    return left;
  }
  if (point.x > area.right - size_box.right && point.x <= area.right) {
    return right;
  }
  return middle;
}

// HTNOWHERE when the point is on no resize border.
LRESULT BorderHitCode(POINT point, const RECT& area, const RECT& size_box) {
  // The top and bottom rows are tested before the sides, so a corner resizes in both directions.
  // With area.top 10 and a top border of 4, y from 10 to 13 is the top row, while a smaller y lies
  // outside the area and counts as client.
  if (point.y < area.top + size_box.top) {
    if (point.y < area.top) {
      return HTCLIENT;
    }
    return CornerOrEdge(point, area, size_box, HTTOPLEFT, HTTOPRIGHT, HTTOP);
  }
  if (point.y > area.bottom - size_box.bottom) {
    if (point.y > area.bottom) {
      return HTCLIENT;
    }
    return CornerOrEdge(point, area, size_box, HTBOTTOMLEFT, HTBOTTOMRIGHT, HTBOTTOM);
  }
  if (point.x < area.left + size_box.left) {
    return point.x < area.left ? HTCLIENT : HTLEFT;
  }
  if (point.x > area.right - size_box.right) {
    return point.x > area.right ? HTCLIENT : HTRIGHT;
  }
  return HTNOWHERE;
}

// The caption's left, top and right are insets from the area, but its bottom is measured from the
// area's top. With area.top 10 and a caption of top 0 and bottom 30, y from 10 to 39 is inside.
bool InCaption(POINT point, const RECT& area, const RECT& caption) {
  return point.x >= area.left + caption.left && point.x < area.right - caption.right &&
         point.y >= area.top + caption.top && point.y < area.top + caption.bottom;
}

// The work area of the window's nearest monitor, relative to that monitor's origin.
RECT RelativeWorkArea(HWND window) {
  MONITORINFO info{};
  info.cbSize = sizeof(info);
  GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &info);
  // A monitor at (1920, 0) with the work area (1920, 40, 3840, 1080) gives (0, 40, 1920, 1080).
  return MovedRect(info.rcWork, -info.rcMonitor.left, -info.rcMonitor.top);
}

// A stored track size counts only when something is left of it besides the shadow.
bool IsTrackLimit(LONG stored, LONG shadow) {
  return stored != 0 && stored - shadow != 0;
}

}  // namespace

// Tests run from the outside in: resize borders first, then the caption, then the control there.
// The borders must come first, or the top edge, which can overlap the caption, would drag the
// window instead of resizing it.
LRESULT WindowImplBase::OnNcHitTest(UINT, WPARAM, LPARAM lparam, bool& handled) {
  handled = true;
  POINT point = ScreenPointOf(lparam);
  ScreenToClient(hwnd_, &point);
  RECT area{};
  GetClientRect(hwnd_, &area);
  if (IsShadowAttached()) {
    // The client area includes the shadow's padding, so borders and caption are measured from the
    // visible edge.
    area = ShrunkRect(area, GetShadowPadding());
  }
  // A maximized window has no resize borders, so its edge points go straight on to the caption
  // test.
  if (!IsZoomed(hwnd_)) {
    LRESULT border = BorderHitCode(point, area, size_box_);
    if (border != HTNOWHERE) {
      return border;
    }
  }
  if (!InCaption(point, area, caption_)) {
    return HTCLIENT;
  }
  Control* control = FindControl(point);
  // HTCAPTION makes Windows drag the window and turns the mouse input there into non-client
  // messages, so a button or text entry must answer HTCLIENT to receive its clicks.
  return control && !TakesTheMouse(control) ? HTCAPTION : HTCLIENT;
}

LRESULT WindowImplBase::OnGetMinMaxInfo(UINT, WPARAM, LPARAM lparam, bool& handled) {
  handled = false;
  auto* info = reinterpret_cast<MINMAXINFO*>(lparam);
  if (!info) {
    return 0;
  }
  RECT work = RelativeWorkArea(hwnd_);
  const RECT& maximized = maximize_area_;
  LONG maximized_width = maximized.right - maximized.left;
  LONG maximized_height = maximized.bottom - maximized.top;
  // The form's own maximize area counts only if it has both width and height; otherwise the
  // monitor's work area is used, which keeps the taskbar uncovered.
  if (maximized_width > 0 && maximized_height > 0) {
    info->ptMaxPosition = {maximized.left + work.left, maximized.top + work.top};
    info->ptMaxSize = {maximized_width, maximized_height};
  } else {
    info->ptMaxPosition = {work.left, work.top};
    info->ptMaxSize = {work.right - work.left, work.bottom - work.top};
  }
  RECT shadow = IsShadowAttached() ? GetShadowPadding() : RECT{0, 0, 0, 0};
  LONG shadow_x = shadow.left + shadow.right;
  LONG shadow_y = shadow.top + shadow.bottom;
  // Each limit is tested alone, and one that fails leaves the value already in the structure. With
  // a shadow of 10 on both sides, a stored width of 20 is ignored and one of 320 is set.
  if (IsTrackLimit(max_info_.cx, shadow_x)) {
    info->ptMaxTrackSize.x = max_info_.cx;
  }
  if (IsTrackLimit(max_info_.cy, shadow_y)) {
    info->ptMaxTrackSize.y = max_info_.cy;
  }
  if (IsTrackLimit(min_info_.cx, shadow_x)) {
    info->ptMinTrackSize.x = min_info_.cx;
  }
  if (IsTrackLimit(min_info_.cy, shadow_y)) {
    info->ptMinTrackSize.y = min_info_.cy;
  }
  return 0;
}

LRESULT WindowImplBase::OnWindowPosChanging(UINT, WPARAM, LPARAM lparam, bool& handled) {
  handled = false;
  auto* position = reinterpret_cast<WINDOWPOS*>(lparam);
  if (!position || !(position->flags & SWP_FRAMECHANGED) || !IsZoomed(hwnd_)) {
    return 0;
  }
  HMONITOR monitor = MonitorFromWindow(hwnd_, MONITOR_DEFAULTTONEAREST);
  // The point (0, 0) lies on the primary monitor by definition, so this handle tells whether the
  // window is on another one.
  if (monitor == MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY)) {
    return 0;
  }
  MONITORINFO info{};
  info.cbSize = sizeof(info);
  if (!GetMonitorInfoW(monitor, &info)) {
    return 0;
  }
  // WINDOWPOS takes screen coordinates for a top-level window, so the work area is used without
  // the shift to the monitor's origin that OnGetMinMaxInfo needs.
  position->x = info.rcWork.left;
  position->y = info.rcWork.top;
  position->cx = info.rcWork.right - info.rcWork.left;
  position->cy = info.rcWork.bottom - info.rcWork.top;
  return 0;
}

LRESULT WindowImplBase::OnDpiChanged(UINT, WPARAM wparam, LPARAM, bool& handled) {
  handled = false;
  DpiScale& dpi = DpiScale::GetInstance();
  if (dpi.aware) {
    // The low word holds the new DPI and 96 DPI is 100 percent, so 144 gives a scale of 150.
    dpi.scale = MulDiv(LowWord(wparam), 100, 96);
  }
  ShadowBox* box = shadow_.GetShadowBox();
  if (!shadow_.IsAttached() || !box) {
    return 0;
  }
  shadow_.RescalePadding();
  box->GetLayout()->SetPadding(shadow_.GetUnscaledPadding(), true);
  return 0;
}

}  // namespace ui

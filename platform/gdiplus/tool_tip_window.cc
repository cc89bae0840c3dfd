/*
 * Keeps the tools of one tool tip window and shows the text of the tracked one in a layered
 * window. Handle turns messages into changes of the tool list, the delays, the width and the
 * tracking state. Activating tracking, giving a new position while tracking, or changing the
 * tracked tool's text ends in Show, which looks the tool up again, paints it, places it and hands
 * the pixels to the window, or hides the tip when there is nothing to show. A tool has to be added
 * before it can be tracked. The delays are stored and answered; no timer runs on them here.
 */
#include "platform/gdiplus/tool_tip_window.h"

#include <cstddef>
#include <cstring>
#include <cwchar>

#include "platform/gdi/window_paint_api.h"
#include "platform/gdiplus/tool_tip_painter.h"
#include "platform/win32/input_api.h"
#include "platform/win32/monitor_api.h"
#include "platform/win32/window_geometry_api.h"
#include "platform/win32/window_style_api.h"

namespace {

// In milliseconds. The other two delays follow from it while unset: 500 * 10 = 5000 for autopop,
// 500 / 5 = 100 for reshow.
constexpr int kDefaultInitialDelay = 500;
// Below the pointer, clear of its arrow.
constexpr int kBelowPointer = 20;
// The longest text read from a caller's buffer.
constexpr size_t kMaxTextLength = 65536;
constexpr uintptr_t kTextCallback = static_cast<uintptr_t>(-1);

// cbSize must cover the fields up to lpszText. Shorter structures without lParam are accepted too,
// so nothing here may read lParam or what follows it.
bool Usable(const TOOLINFOW* info) {
  return info && info->cbSize >= offsetof(TOOLINFOW, lParam);
}

// Text callbacks and string resources are not offered: such a tool has no text.
std::wstring TextOf(const TOOLINFOW* info) {
  uintptr_t value = reinterpret_cast<uintptr_t>(info->lpszText);
  // A value below 0x10000 is a resource identifier carried in the pointer, not an address, so it
  // must be sorted out before the text is read.
  if (value == 0 || value == kTextCallback || value < 0x10000)
    return std::wstring();
  return std::wstring(info->lpszText, wcsnlen(info->lpszText, kMaxTextLength));
}

// Signed, so that coordinates left of or above the primary monitor survive: 0xFFF6 gives -10.
short LowWord(LPARAM value) {
  return static_cast<short>(value & 0xFFFF);
}

short HighWord(LPARAM value) {
  return static_cast<short>((value >> 16) & 0xFFFF);
}

void ShowPicture(HWND window, const ToolTipPicture& picture, POINT position) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = picture.width;
  info.bmiHeader.biHeight = -picture.height;  // top row first
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HDC memory = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bitmap || !bits) {
    DeleteDC(memory);
    return;
  }
  // Rows of 32-bit pixels need no padding, so one copy fills the bitmap, provided pixels holds
  // exactly width * height values.
  std::memcpy(bits, picture.pixels.data(), picture.pixels.size() * sizeof(uint32_t));
  HGDIOBJ previous = SelectObject(memory, bitmap);
  SIZE size{picture.width, picture.height};
  POINT origin{0, 0};
  // AC_SRC_ALPHA uses the alpha of each pixel and expects premultiplied colours; the constant 255
  // adds no further transparency.
  BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  UpdateLayeredWindow(window, nullptr, &position, &size, memory, &origin, 0, &blend, ULW_ALPHA);
  // GDI does not delete a bitmap that is still selected into a DC, so the previous one goes back
  // first.
  SelectObject(memory, previous);
  DeleteObject(bitmap);
  DeleteDC(memory);
}

}  // namespace

LRESULT ToolTipWindow::Handle(UINT message, WPARAM wparam, LPARAM lparam) {
  const TOOLINFOW* info = reinterpret_cast<const TOOLINFOW*>(lparam);
  switch (message) {
    case WM_CREATE: {
      // UpdateLayeredWindow works on layered windows only, so the style is added whatever the
      // creator asked for. The other two keep the tip off the taskbar and from taking activation.
      DWORD ex_style = static_cast<DWORD>(GetWindowLongW(window_, GWL_EXSTYLE));
      SetWindowLongW(
          window_, GWL_EXSTYLE,
          static_cast<LONG>(ex_style | WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE));
      return 0;
    }
    case WM_MOUSEACTIVATE:
      return MA_NOACTIVATE;
    case TTM_ACTIVATE:
      enabled_ = wparam != 0;
      if (!enabled_)
        Hide();
      return 0;
    case TTM_ADDTOOLW:
      return AddTool(info);
    case TTM_DELTOOLW:
      return DeleteTool(info);
    case TTM_UPDATETIPTEXTW:
      return UpdateText(info);
    case TTM_NEWTOOLRECTW:
      if (Tool* tool = Find(info))
        tool->rect = info->rect;
      return 0;
    case TTM_SETMAXTIPWIDTH: {
      int previous = max_width_;
      max_width_ = static_cast<int>(lparam);
      return previous;
    }
    case TTM_SETDELAYTIME:
      return SetDelay(wparam, lparam);
    case TTM_GETDELAYTIME:
      return GetDelay(wparam);
    case TTM_TRACKACTIVATE:
      return TrackActivate(wparam != 0, info);
    case TTM_TRACKPOSITION:
      return TrackPosition(lparam);
    default:
      return DefWindowProcW(window_, message, wparam, lparam);
  }
}

// A tool is identified by its window and id together. The pointer goes into tools_ and is good
// only until the vector next changes.
ToolTipWindow::Tool* ToolTipWindow::Find(const TOOLINFOW* info) {
  if (!Usable(info))
    return nullptr;
  for (Tool& tool : tools_) {
    if (tool.hwnd == info->hwnd && tool.id == info->uId)
      return &tool;
  }
  return nullptr;
}

LRESULT ToolTipWindow::AddTool(const TOOLINFOW* info) {
  if (!Usable(info))
    return FALSE;
  Tool tool{info->hwnd, info->uId, info->uFlags, info->rect, TextOf(info)};
  // Adding a known tool replaces it, so the list holds no duplicates and DeleteTool needs to erase
  // just one entry.
  if (Tool* existing = Find(info))
    *existing = tool;
  else
    tools_.push_back(tool);
  return TRUE;
}

LRESULT ToolTipWindow::DeleteTool(const TOOLINFOW* info) {
  Tool* tool = Find(info);
  if (!tool)
    return 0;
  // Has to come before the erase, which invalidates tool.
  if (tracking_ && tool->hwnd == tracked_hwnd_ && tool->id == tracked_id_) {
    tracking_ = false;
    Hide();
  }
  tools_.erase(tools_.begin() + (tool - tools_.data()));
  return 0;
}

LRESULT ToolTipWindow::UpdateText(const TOOLINFOW* info) {
  Tool* tool = Find(info);
  if (!tool)
    return 0;
  tool->text = TextOf(info);
  if (tracking_ && tool->hwnd == tracked_hwnd_ && tool->id == tracked_id_)
    Show();
  return 0;
}

// A negative time restores the default; TTDT_AUTOMATIC sets the initial delay and lets the
// others follow from it.
LRESULT ToolTipWindow::SetDelay(WPARAM which, LPARAM lparam) {
  // Every negative time becomes -1, the mark for unset: 0xFFFF gives -1, while 1000 stays 1000.
  int value = LowWord(lparam) < 0 ? -1 : LowWord(lparam);
  switch (which) {
    case TTDT_AUTOMATIC:
      initial_delay_ = value;
      autopop_delay_ = -1;
      reshow_delay_ = -1;
      break;
    case TTDT_INITIAL:
      initial_delay_ = value;
      break;
    case TTDT_AUTOPOP:
      autopop_delay_ = value;
      break;
    case TTDT_RESHOW:
      reshow_delay_ = value;
      break;
    default:
      break;
  }
  return 0;
}

// Unset delays are computed when asked for, so they follow a later change of the initial one: with
// 200 set, autopop answers 2000 and reshow 40.
LRESULT ToolTipWindow::GetDelay(WPARAM which) const {
  int initial = initial_delay_ >= 0 ? initial_delay_ : kDefaultInitialDelay;
  switch (which) {
    case TTDT_AUTOPOP:
      return autopop_delay_ >= 0 ? autopop_delay_ : initial * 10;
    case TTDT_RESHOW:
      return reshow_delay_ >= 0 ? reshow_delay_ : initial / 5;
    default:
      return initial;
  }
}

LRESULT ToolTipWindow::TrackActivate(bool activate, const TOOLINFOW* info) {
  if (!activate) {
    tracking_ = false;
    Hide();
    return 0;
  }
  Tool* tool = Find(info);
  if (!tool)
    return 0;
  tracking_ = true;
  // The identity is kept rather than the pointer, because adding or deleting tools may move the
  // elements.
  tracked_hwnd_ = tool->hwnd;
  tracked_id_ = tool->id;
  Show();
  return 0;
}

LRESULT ToolTipWindow::TrackPosition(LPARAM lparam) {
  has_track_position_ = true;
  track_position_ = {LowWord(lparam), HighWord(lparam)};
  if (tracking_)
    Show();
  return 0;
}

void ToolTipWindow::Show() {
  const Tool* shown = nullptr;
  for (const Tool& tool : tools_) {
    if (tool.hwnd == tracked_hwnd_ && tool.id == tracked_id_)
      shown = &tool;
  }
  if (!enabled_ || !shown || shown->text.empty()) {
    Hide();
    return;
  }
  ToolTipPicture picture = PaintToolTip(shown->text, max_width_);
  POINT position = Placement(SIZE{picture.width, picture.height});
  ShowPicture(window_, picture, position);
  // Comes after the picture is set, so that the window does not appear with old content.
  SetWindowPos(window_, HWND_TOPMOST, position.x, position.y, picture.width, picture.height,
               SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

void ToolTipWindow::Hide() {
  SetWindowPos(window_, nullptr, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_HIDEWINDOW);
}

// A tracking position is returned as given; the fitting to the work area below applies to the
// place under the mouse.
POINT ToolTipWindow::Placement(SIZE size) const {
  if (has_track_position_)
    return track_position_;
  POINT pointer{0, 0};
  GetCursorPos(&pointer);
  POINT position{pointer.x, pointer.y + kBelowPointer};
  MONITORINFO monitor{};
  monitor.cbSize = sizeof(monitor);
  if (!GetMonitorInfoW(MonitorFromPoint(pointer, MONITOR_DEFAULTTONEAREST), &monitor))
    return position;
  const RECT& work = monitor.rcWork;
  if (position.x + size.cx > work.right)
    position.x = work.right - size.cx;
  // Flips above the pointer instead of sliding up over it: with a work area ending at 1040, a
  // pointer at y 1030 and a tip 30 high, the top goes to 1000.
  if (position.y + size.cy > work.bottom)
    position.y = pointer.y - size.cy;
  // Left and top are checked last, so a tip larger than the work area keeps its beginning visible.
  if (position.x < work.left)
    position.x = work.left;
  if (position.y < work.top)
    position.y = work.top;
  return position;
}

/*
 * Turns mouse movement into WM_MOUSELEAVE and WM_MOUSEHOVER messages for windows that asked
 * through TrackMouseEvent. Each thread holds its own requests, while the last cursor position is
 * shared between threads under a lock. TrackMouseMove and TrackMouseLeave end or restart what is
 * pending, and the hover wait is an internal timer on the thread's message queue. A request is
 * used up by its message, so a window must ask again for the next one.
 */
#include <atomic>
#include <cstdlib>
#include <mutex>

#include "platform/win32/error_codes.h"
#include "platform/win32/input_state.h"
#include "platform/win32/message_params.h"
#include "platform/win32/message_queue.h"
#include "platform/win32/window_geometry_api.h"
#include "platform/win32/window_state_access.h"

namespace {

constexpr DWORD kDefaultHoverTime = 400;
constexpr UINT kDoubleClickTime = 500;
// Half the side of the hover rectangle (SM_CXMOUSEHOVER is 4).
constexpr LONG kHoverSlack = 2;

struct Tracking {
  HWND leave_window = nullptr;
  HWND hover_window = nullptr;
  DWORD hover_time = kDefaultHoverTime;
  POINT rest_point{0, 0};
};

// Its address also serves as the key of this thread's hover timer, so there is one hover wait per
// thread.
thread_local Tracking tracking;

std::mutex cursor_lock;
POINT cursor{0, 0};

// Right and bottom edges are outside: a window from 0 to 100 contains x 99 but not x 100.
bool IsOver(HWND window, POINT point) {
  RECT rect;
  if (!GetWindowRect(window, &rect))
    return false;
  return point.x >= rect.left && point.x < rect.right && point.y >= rect.top &&
         point.y < rect.bottom;
}

void PostLeave() {
  // The request is cleared before posting, so one request yields one leave message.
  HWND window = tracking.leave_window;
  tracking.leave_window = nullptr;
  PostMessageW(window, WM_MOUSELEAVE, 0, 0);
}

void CancelHover() {
  tracking.hover_window = nullptr;
  MessageQueue::Current()->KillInternalTimer(&tracking);
}

void FireHover() {
  HWND window = tracking.hover_window;
  tracking.hover_window = nullptr;
  // The window may have been destroyed while the timer was running.
  if (!window || !IsWindow(window))
    return;
  POINT point = LastCursor();
  ScreenToClient(window, &point);
  PostMessageW(window, WM_MOUSEHOVER, MouseKeyFlags(), PackPoint(point));
}

void ArmHover() {
  // Setting the timer under the same key replaces the earlier one, so calling this again restarts
  // the full wait.
  MessageQueue::Current()->SetInternalTimer(&tracking, tracking.hover_time, FireHover);
}

bool OutsideHoverRect(POINT point) {
  // With the rest point at x 100, 102 still counts as resting and 103 does not.
  return std::labs(point.x - tracking.rest_point.x) > kHoverSlack ||
         std::labs(point.y - tracking.rest_point.y) > kHoverSlack;
}

void Cancel(const TRACKMOUSEEVENT& track) {
  if ((track.dwFlags & TME_LEAVE) && tracking.leave_window == track.hwndTrack)
    tracking.leave_window = nullptr;
  if ((track.dwFlags & TME_HOVER) && tracking.hover_window == track.hwndTrack)
    CancelHover();
}

}  // namespace

void RecordCursor(POINT screen_point) {
  std::lock_guard<std::mutex> hold(cursor_lock);
  cursor = screen_point;
}

POINT LastCursor() {
  std::lock_guard<std::mutex> hold(cursor_lock);
  return cursor;
}

void TrackMouseMove(HWND window, POINT screen_point) {
  HWND left = tracking.leave_window;
  // The mouse has left when the move belongs to another window, or when it goes to the same window
  // but lies outside its rectangle.
  if (left && (left != window || !IsOver(left, screen_point))) {
    // Dropped before the leave is posted, so the hover timer cannot fire for a window the mouse
    // has left.
    if (tracking.hover_window == left)
      CancelHover();
    PostLeave();
  }
  // Small jitter lets the wait run on. A larger move makes the new position the rest point and
  // starts the wait afresh.
  if (tracking.hover_window == window && OutsideHoverRect(screen_point)) {
    tracking.rest_point = screen_point;
    ArmHover();
  }
}

void TrackMouseLeave(HWND window) {
  if (tracking.hover_window == window)
    CancelHover();
  if (tracking.leave_window == window)
    PostLeave();
}

BOOL TrackMouseEvent(TRACKMOUSEEVENT* track) {
  if (!track || track->cbSize != sizeof(TRACKMOUSEEVENT)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (track->dwFlags & TME_CANCEL) {
    Cancel(*track);
    return TRUE;
  }
  if (!OwnWindowState(track->hwndTrack))
    return FALSE;
  if (track->dwFlags & TME_LEAVE) {
    // Replaces a request from another window of this thread, which then gets no leave message.
    tracking.leave_window = track->hwndTrack;
    // A mouse that is not over the window has left it already.
    if (!IsOver(track->hwndTrack, LastCursor()))
      PostLeave();
  }
  if (track->dwFlags & TME_HOVER) {
    tracking.hover_window = track->hwndTrack;
    tracking.hover_time =
        track->dwHoverTime == HOVER_DEFAULT ? kDefaultHoverTime : track->dwHoverTime;
    tracking.rest_point = LastCursor();
    ArmHover();
  }
  return TRUE;
}

BOOL GetCursorPos(POINT* point) {
  if (!point)
    return FALSE;
  *point = LastCursor();
  return TRUE;
}

UINT GetDoubleClickTime() {
  return kDoubleClickTime;
}

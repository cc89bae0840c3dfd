/*
 * Keeps a window's invalid area as one bounding rectangle and leads it to WM_PAINT. InvalidateRect
 * grows the rectangle and enters the window in the thread's message queue, ValidateRect shrinks or
 * empties it, and UpdateWindow sends the paint message at once if anything is left. Each starts
 * from OwnWindowState, so the area is touched on the owner thread only and no lock is taken.
 */
#include <algorithm>
#include <memory>

#include "platform/win32/message_queue.h"
#include "platform/win32/window_state_access.h"
#include "platform/win32/window_update_api.h"

namespace {

bool IsEmpty(const RECT& rect) {
  return rect.right <= rect.left || rect.bottom <= rect.top;
}

RECT Intersect(const RECT& a, const RECT& b) {
  RECT result{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
              std::min(a.bottom, b.bottom)};
  return IsEmpty(result) ? RECT{0, 0, 0, 0} : result;
}

RECT Union(const RECT& a, const RECT& b) {
  // Empty sides are skipped: joining {0, 0, 0, 0} with {50, 50, 60, 60} by minimum and maximum
  // would give {0, 0, 60, 60}.
  if (IsEmpty(a))
    return b;
  if (IsEmpty(b))
    return a;
  return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
              std::max(a.bottom, b.bottom)};
}

// What is left of a bounding rectangle once `cut` is valid: the whole rectangle when the cut is
// only partial in both directions, since one rectangle is kept.
RECT Subtract(RECT area, const RECT& cut) {
  bool across = cut.left <= area.left && cut.right >= area.right;
  bool down = cut.top <= area.top && cut.bottom >= area.bottom;
  if (across && down)
    return RECT{0, 0, 0, 0};
  // Cutting {0, 0, 100, 40} from {0, 0, 100, 100} leaves {0, 40, 100, 100}; a cut from 30 to 60
  // touches neither edge and leaves it whole.
  if (across && cut.top <= area.top && cut.bottom > area.top)
    area.top = cut.bottom;
  else if (across && cut.bottom >= area.bottom && cut.top < area.bottom)
    area.bottom = cut.top;
  if (down && cut.left <= area.left && cut.right > area.left)
    area.left = cut.right;
  else if (down && cut.right >= area.right && cut.left < area.right)
    area.right = cut.left;
  return IsEmpty(area) ? RECT{0, 0, 0, 0} : area;
}

RECT ClientArea(const WindowState& state) {
  SIZE size = ClientSizeOf(state);
  return RECT{0, 0, size.cx, size.cy};
}

}  // namespace

BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase) {
  std::shared_ptr<WindowState> state = OwnWindowState(window);
  if (!state)
    return FALSE;
  RECT area = rect ? Intersect(*rect, ClientArea(*state)) : ClientArea(*state);
  // An area wholly outside the client is a success that queues no paint.
  if (IsEmpty(area))
    return TRUE;
  state->update = Union(state->update, area);
  // Once asked for, erasing stays pending even if later calls do not ask for it.
  state->erase_pending = state->erase_pending || erase;
  // The current thread's queue is the window's own, as OwnWindowState has checked.
  MessageQueue::Current()->AddPaintWindow(window);
  return TRUE;
}

BOOL ValidateRect(HWND window, const RECT* rect) {
  std::shared_ptr<WindowState> state = OwnWindowState(window);
  if (!state)
    return FALSE;
  state->update = rect ? Subtract(state->update, *rect) : RECT{0, 0, 0, 0};
  if (IsEmpty(state->update))
    state->erase_pending = false;
  return TRUE;
}

BOOL GetUpdateRect(HWND window, RECT* rect, BOOL) {
  std::shared_ptr<WindowState> state = OwnWindowState(window);
  // Without a usable window the caller still gets an empty rectangle, and the answer is FALSE.
  RECT update = state ? state->update : RECT{0, 0, 0, 0};
  if (rect)
    *rect = update;
  return IsEmpty(update) ? FALSE : TRUE;
}

BOOL UpdateWindow(HWND window) {
  std::shared_ptr<WindowState> state = OwnWindowState(window);
  if (!state)
    return FALSE;
  // Sent rather than queued, so painting is done when this returns.
  if (!IsEmpty(state->update))
    SendMessageW(window, WM_PAINT, 0, 0);
  return TRUE;
}

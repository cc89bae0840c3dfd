/*
 * Creates, destroys and re-parents child windows, keeping two links in step: the parent handle in
 * the child's state and the ordered children list in the parent's. Creation registers the state,
 * gives it a back end, links it and only then sends the creation messages, so handlers see a
 * complete window. Handlers may destroy the window at any of these messages, so IsWindow is asked
 * again before going on. The parent handle is read and changed under the state's lock where other
 * threads can follow it upwards.
 */
#include "platform/win32/child_windows.h"

#include <algorithm>
#include <memory>

#include "platform/win32/child_back_end.h"
#include "platform/win32/child_window_api.h"
#include "platform/win32/error_codes.h"
#include "platform/win32/message_params.h"
#include "platform/win32/window_creation.h"
#include "platform/win32/window_geometry_api.h"
#include "platform/win32/window_state_access.h"
#include "platform/win32/window_style_api.h"
#include "platform/win32/window_update_api.h"

namespace {

// Kept out of the stored style: WS_DISABLED goes into `enabled`, and WS_VISIBLE is acted on at the
// end of CreateChildWindow.
constexpr DWORD kStateBits = WS_VISIBLE | WS_DISABLED | WS_MINIMIZE | WS_MAXIMIZE;
// Within GDI's 27 bits, so that no sum of them overflows.
constexpr int kLimit = 1 << 27;
constexpr int kMaxDepth = 64;

// CW_USEDEFAULT has no meaning inside a parent: it places and sizes as 0.
int Extent(int value, int low) {
  // The default is tested before clamping, which would turn it into a far negative position.
  return value == CW_USEDEFAULT ? 0 : std::clamp(value, low, kLimit);
}

RECT InitialRect(const CREATESTRUCTW& create) {
  int x = Extent(create.x, -kLimit);
  int y = Extent(create.y, -kLimit);
  // Negative sizes become 0: x 10 with cx -5 gives left and right both 10.
  return RECT{x, y, x + Extent(create.cx, 0), y + Extent(create.cy, 0)};
}

std::shared_ptr<WindowState> MakeChildState(const WNDCLASSEXW& window_class,
                                            const CREATESTRUCTW& create) {
  auto state = std::make_shared<WindowState>();
  state->style = static_cast<DWORD>(create.style) & ~kStateBits;
  state->ex_style = create.dwExStyle;
  state->enabled = !(static_cast<DWORD>(create.style) & WS_DISABLED);
  state->class_style = window_class.style;
  state->class_cursor = static_cast<HCURSOR>(window_class.hCursor);
  // For a child window the menu parameter carries its numeric id.
  state->id = static_cast<LONG>(reinterpret_cast<intptr_t>(create.hMenu));
  state->parent = create.hwndParent;
  state->title = create.lpszName ? create.lpszName : L"";
  state->rect = InitialRect(create);
  state->restore_rect = state->rect;
  return state;
}

void Unlink(HWND parent, HWND child) {
  if (std::shared_ptr<WindowState> state = FindWindowState(parent))
    std::erase(state->children, child);
}

// WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE; false when the window is gone.
bool RunCreationMessages(HWND window, WindowState& state, CREATESTRUCTW& create) {
  LPARAM create_param = reinterpret_cast<LPARAM>(&create);
  // A refusal here is undone by hand, unlinking first, and does not pass through DestroyWindow; a
  // refusal of WM_CREATE does.
  if (!SendMessageW(window, WM_NCCREATE, 0, create_param)) {
    Unlink(state.parent, window);
    AbandonRefusedWindow(window);
    return false;
  }
  // A copy, so what the handler writes into it leaves state.rect unchanged.
  RECT client = state.rect;
  SendMessageW(window, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&client));
  if (SendMessageW(window, WM_CREATE, 0, create_param) == -1) {
    DestroyWindow(window);
    return false;
  }
  return IsWindow(window);
}

HWND ParentOf(HWND window) {
  std::shared_ptr<WindowState> state = FindWindowState(window);
  if (!state)
    return nullptr;
  std::lock_guard<std::mutex> hold(state->lock);
  return state->parent;
}

// Whether `inner` is `outer` or lies inside it.
bool IsWithin(HWND inner, HWND outer) {
  // A window counts as within itself. Beyond kMaxDepth levels the answer is false.
  for (int depth = 0; inner && depth < kMaxDepth; ++depth) {
    if (inner == outer)
      return true;
    inner = ParentOf(inner);
  }
  return false;
}

}  // namespace

bool CanParentChild(HWND parent) {
  return OwnWindowState(parent) != nullptr;
}

HWND CreateChildWindow(WindowTable::Entry entry,
                       const WNDCLASSEXW& window_class,
                       CREATESTRUCTW create) {
  entry.state = MakeChildState(window_class, create);
  // This reference keeps the state alive while the messages below run, even if a handler destroys
  // the window.
  std::shared_ptr<WindowState> state = entry.state;
  HWND window = WindowTable::Get().Add(entry);
  // The back end needs the handle, so it can only be made after Add.
  state->back_end = std::make_unique<ChildBackEnd>(window, state->rect);
  // Relies on the parent existing, which CanParentChild establishes beforehand. Appending makes
  // the new child the topmost.
  FindWindowState(state->parent)->children.push_back(window);
  // The messages carry the resolved place and size in place of CW_USEDEFAULT or clamped values.
  create.x = state->rect.left;
  create.y = state->rect.top;
  create.cx = state->rect.right - state->rect.left;
  create.cy = state->rect.bottom - state->rect.top;
  if (!RunCreationMessages(window, *state, create))
    return nullptr;
  SendMessageW(window, WM_SIZE, SIZE_RESTORED, PackWords(create.cx, create.cy));
  SendMessageW(window, WM_MOVE, 0, PackWords(state->rect.left, state->rect.top));
  if (IsWindow(window) && (static_cast<DWORD>(create.style) & WS_VISIBLE))
    ShowChildWindow(window, *state, SW_SHOW);
  return IsWindow(window) ? window : nullptr;
}

void DestroyChildWindows(HWND window) {
  std::shared_ptr<WindowState> state = FindWindowState(window);
  if (!state)
    return;
  // A copy, because destroyed children leave state->children during the loop.
  std::vector<HWND> children = state->children;
  for (auto child = children.rbegin(); child != children.rend(); ++child)
    DestroyWindow(*child);
}

void UnlinkChildWindow(HWND window, WindowState& state) {
  if (state.parent)
    Unlink(state.parent, window);
}

HWND TopLevelWindowOf(HWND window) {
  // Goes up until a window has no parent; an unknown window is returned as it is.
  for (int depth = 0; depth < kMaxDepth; ++depth) {
    HWND parent = ParentOf(window);
    if (!parent)
      return window;
    window = parent;
  }
  return window;
}

HWND SetParent(HWND window, HWND new_parent) {
  std::shared_ptr<WindowState> state = OwnWindowState(window);
  if (!state)
    return nullptr;
  std::shared_ptr<WindowState> target = OwnWindowState(new_parent);
  // Moving a window into itself or one of its descendants would close a loop in the parent links.
  if (!state->parent || !target || IsWithin(new_parent, window)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  HWND previous = state->parent;
  // Going on would take the child out and append it again, raising it above its siblings.
  if (previous == new_parent)
    return previous;
  // The old parent must repaint the area the child covered.
  if (state->visible)
    InvalidateRect(previous, &state->rect, TRUE);
  Unlink(previous, window);
  target->children.push_back(window);
  {
    // TopLevelWindowOf may read the parent on another thread.
    std::lock_guard<std::mutex> hold(state->lock);
    state->parent = new_parent;
  }
  // The whole child is painted again so that it appears over its new parent.
  if (state->visible)
    InvalidateRect(window, nullptr, TRUE);
  return previous;
}

/*
 * Turns mouse, key, text, focus and window manager events into window messages. Each Deliver
 * function first looks the window up with OwnWindowState and does nothing when that fails. Mouse
 * events update the recorded cursor and buttons, then DeliverPointer picks the receiver: the
 * capture window, or the one found by hit test, activation and cursor messages. Those are sent at
 * once and may destroy the window, so its existence is checked between them, while the resulting
 * mouse and key messages are posted. Bounds and show state are stored under the state's lock
 * before their messages go out. `last_press` carries one press over to the next.
 */
#include "platform/win32/window_input.h"

#include <cstdlib>
#include <memory>

#include "platform/win32/child_windows.h"
#include "platform/win32/clock.h"
#include "platform/win32/focus_state.h"
#include "platform/win32/input_state.h"
#include "platform/win32/message_params.h"
#include "platform/win32/monitor_api.h"
#include "platform/win32/window_geometry_api.h"
#include "platform/win32/window_placement.h"
#include "platform/win32/window_state_access.h"
#include "platform/win32/window_style_api.h"
#include "platform/win32/window_update_api.h"

namespace {

// The client and non-client mouse messages run in the same order, so one distance serves them all:
// WM_LBUTTONDOWN 0x201 less 0x160 is WM_NCLBUTTONDOWN 0xA1.
constexpr UINT kNonClientOffset = WM_MOUSEMOVE - WM_NCMOUSEMOVE;
// The distance is 2 for each of the three buttons, as from WM_RBUTTONDOWN 0x204 to
// WM_RBUTTONDBLCLK 0x206.
constexpr UINT kDoubleClickOffset = WM_LBUTTONDBLCLK - WM_LBUTTONDOWN;
constexpr int kF10 = VK_F1 + 9;

// The last press, for telling a double click.
struct Press {
  // Null matches no real window, so a cleared Press cannot be the first half of a double click.
  HWND window = nullptr;
  // Kept as the client message even for a non-client press; `non_client` tells the two apart.
  UINT message = 0;
  bool non_client = false;
  DWORD time = 0;
  // Screen coordinates, so a window that moves between two presses does not shift the comparison.
  POINT point{0, 0};
};

thread_local Press last_press;

int VirtualKeyOf(MouseButton button) {
  switch (button) {
    case MouseButton::kLeft:
      return VK_LBUTTON;
    case MouseButton::kRight:
      return VK_RBUTTON;
    case MouseButton::kMiddle:
      return VK_MBUTTON;
    default:
      return 0;
  }
}

// Zero stands for a button without messages, and DeliverPointer drops the event. Wheel and leave
// events must be handled before this, as they would be taken for button releases.
UINT ClientMessageOf(const MouseInput& input) {
  if (input.kind == MouseInput::Kind::kMove)
    return WM_MOUSEMOVE;
  bool down = input.kind == MouseInput::Kind::kButtonDown;
  switch (input.button) {
    case MouseButton::kLeft:
      return down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
    case MouseButton::kRight:
      return down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
    case MouseButton::kMiddle:
      return down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
    default:
      return 0;
  }
}

bool IsPress(UINT message) {
  return message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN;
}

// The second press of a button within the time and the box is a double click; the third starts
// over.
UINT WithDoubleClick(HWND window, UINT message, POINT point, bool non_client, bool allowed) {
  if (!IsPress(message))
    return message;
  // The time difference is unsigned and stays right when the clock wraps: 5 less 0xFFFFFFFB is 10.
  // Half the box width bounds the distance on both axes, so a width of 4 allows 2 pixels each way.
  DWORD now = timeGetTime();
  int half_box = GetSystemMetrics(SM_CXDOUBLECLK) / 2;
  bool second = allowed && last_press.window == window && last_press.message == message &&
                last_press.non_client == non_client &&
                now - last_press.time <= GetDoubleClickTime() &&
                std::llabs(int64_t{point.x} - last_press.point.x) <= half_box &&
                std::llabs(int64_t{point.y} - last_press.point.y) <= half_box;
  if (second) {
    // Clearing the record is what makes a third press count as a first one.
    last_press = Press{};
    return message + kDoubleClickOffset;
  }
  last_press = Press{window, message, non_client, now, point};
  return message;
}

// The buttons as the key state has them, Shift and Control as the event had them.
WPARAM MouseFlags(const MouseInput& input) {
  constexpr WPARAM kModifiers = MK_SHIFT | MK_CONTROL;
  return (MouseKeyFlags() & ~kModifiers) | (input.modifiers & kModifiers);
}

// Tries the focus, then the active window, and falls back to the window the event came for.
HWND KeyboardTarget(HWND window) {
  if (HWND focus = GetFocus())
    return focus;
  if (HWND active = GetActiveWindow())
    return active;
  return window;
}

void PostClientMessage(HWND window, UINT message, const MouseInput& input, bool double_clicks) {
  POINT point = input.point;
  // Only the posted point is converted; the double click test keeps the screen point.
  ScreenToClient(window, &point);
  message = WithDoubleClick(window, message, input.point, false, double_clicks);
  PostMessageW(window, message, MouseFlags(input), PackPoint(point));
}

// Non-client double clicks come whatever the class says.
void PostNonClientMessage(HWND window, UINT message, LRESULT hit, const MouseInput& input) {
  message = WithDoubleClick(window, message, input.point, true, true);
  PostMessageW(window, message - kNonClientOffset, static_cast<WPARAM>(hit),
               PackPoint(input.point));
}

bool UsesDoubleClicks(HWND window) {
  std::shared_ptr<WindowState> state = OwnWindowState(window);
  return state && (state->class_style & CS_DBLCLKS);
}

// WM_MOUSEACTIVATE for a press on an inactive window; true when the press is to be eaten.
bool ActivateOnPress(HWND window, const WindowState& state, LRESULT hit, UINT message) {
  // Only a press on a window that is not yet active asks, and WS_EX_NOACTIVATE windows are never
  // asked.
  if (!IsPress(message) || GetActiveWindow() == window || (state.ex_style & WS_EX_NOACTIVATE))
    return false;
  LRESULT answer = SendMessageW(window, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(window),
                                PackWords(static_cast<int>(hit), static_cast<int>(message)));
  if (answer == MA_ACTIVATE || answer == MA_ACTIVATEANDEAT)
    ActivateWindow(window);
  // Eating is separate from activating: MA_ACTIVATEANDEAT does both, MA_NOACTIVATEANDEAT only
  // eats, and MA_NOACTIVATE lets the press through without activation.
  return answer == MA_ACTIVATEANDEAT || answer == MA_NOACTIVATEANDEAT;
}

void SetCursorFor(HWND window, const WindowState& state, LRESULT hit, UINT message) {
  // Compared after WM_SETCURSOR so that the back end hears only of a cursor the handler really
  // changed.
  HCURSOR before = GetCursor();
  SendMessageW(window, WM_SETCURSOR, reinterpret_cast<WPARAM>(window),
               PackWords(static_cast<int>(hit), static_cast<int>(message)));
  if (GetCursor() != before && state.back_end)
    state.back_end->ShowCursor(GetCursor());
}

// An owned pop-up is placed by us and takes no display focus of its own (the owner's stands for
// it); on the display it holds a pointer grab while it is active.
bool IsOwnedPopup(const WindowState& state) {
  return (state.style & WS_POPUP) && state.owner;
}

// The active window is `window` or an owned pop-up shown over it, directly or through others.
bool ActiveThrough(HWND window) {
  HWND active = GetActiveWindow();
  // The depth limit ends the walk even if the owners form a loop. A pop-up owned by a pop-up of
  // `window` is found on the third step.
  for (int depth = 0; active && depth < 16; ++depth) {
    if (active == window)
      return true;
    std::shared_ptr<WindowState> state = OwnWindowState(active);
    if (!state || !IsOwnedPopup(*state))
      return false;
    active = state->owner;
  }
  return false;
}

// A child window under the pointer takes the wheel, else the focus does.
void DeliverWheel(HWND window, const MouseInput& input) {
  HWND under = ChildWindowAt(window, input.point);
  // A result equal to `window` means that no child lies under the pointer.
  HWND target = under != window ? under : KeyboardTarget(window);
  // Going through 16 bits keeps a negative turn inside the high word: -120 becomes 0xFF88 there
  // and leaves the flags below intact.
  WPARAM wparam =
      (static_cast<WPARAM>(static_cast<uint16_t>(input.wheel_delta)) << 16) | MouseFlags(input);
  PostMessageW(target, WM_MOUSEWHEEL, wparam, PackPoint(input.point));
}

void DeliverPointer(HWND window, WindowState& state, const MouseInput& input) {
  UINT message = ClientMessageOf(input);
  if (message == 0)
    return;
  // Capture goes before everything else: no hit test, no activation and no enabled check, and the
  // point may lie outside the client area.
  if (HWND capture = GetCapture()) {
    PostClientMessage(capture, message, input, UsesDoubleClicks(capture));
    return;
  }
  if (IsPress(message) && IsOwnedPopup(state) && !Inside(state.rect, input.point)) {
    // Only the pop-up's grab reports a press beside it: one outside every window of the
    // program, which leaves it as a click on another program would.
    if (GetActiveWindow() == window)
      ActivateWindow(nullptr);
    return;
  }
  if (!state.enabled)
    return;
  // The hit code is needed first, because both the activation and the cursor message carry it.
  LRESULT hit = SendMessageW(window, WM_NCHITTEST, 0, PackPoint(input.point));
  if (!IsWindow(window))
    return;
  bool eaten = ActivateOnPress(window, state, hit, message);
  if (!IsWindow(window))
    return;
  // The cursor is set even for an eaten press; only the mouse message itself is dropped.
  SetCursorFor(window, state, hit, message);
  if (eaten || !IsWindow(window))
    return;
  if (hit != HTCLIENT) {
    PostNonClientMessage(window, message, hit, input);
    return;
  }
  HWND target = ChildWindowAt(window, input.point);
  PostClientMessage(target, message, input, UsesDoubleClicks(target));
}

// For scan code 0x1E, a first press gives 0x001E0001 and its release 0xC01E0001. Bit 30 tells that
// the key was down before, which a release implies.
LPARAM KeyParameter(const KeyInput& input, bool was_down, bool alt) {
  uint32_t packed = 1 | ((input.scan_code & 0xFF) << 16);
  if (input.extended)
    packed |= 1u << 24;
  if (alt)
    packed |= 1u << 29;
  if (!input.down || was_down || input.repeat)
    packed |= 1u << 30;
  if (!input.down)
    packed |= 1u << 31;
  return static_cast<LPARAM>(packed);
}

bool IsAltKey(int virtual_key) {
  return virtual_key == VK_MENU || virtual_key == VK_LMENU || virtual_key == VK_RMENU;
}

void PostCharacter(HWND window, uint32_t unit) {
  PostMessageW(window, WM_CHAR, unit, 1);
}

}  // namespace

void DeliverMouseInput(HWND window, const MouseInput& input) {
  std::shared_ptr<WindowState> state = OwnWindowState(window);
  if (!state)
    return;
  // A leave event returns before RecordCursor, so its point is not taken as a cursor position.
  if (input.kind == MouseInput::Kind::kLeave) {
    TrackMouseLeave(window);
    return;
  }
  RecordCursor(input.point);
  if (input.kind == MouseInput::Kind::kWheel) {
    DeliverWheel(window, input);
    return;
  }
  // Recorded before delivery, because MouseFlags takes the buttons from the key state: a press
  // must already count its own button.
  if (input.kind != MouseInput::Kind::kMove)
    RecordKey(VirtualKeyOf(input.button), input.kind == MouseInput::Kind::kButtonDown);
  TrackMouseMove(window, input.point);
  DeliverPointer(window, *state, input);
}

void DeliverKeyInput(HWND window, const KeyInput& input) {
  if (!OwnWindowState(window))
    return;
  // Both must be read before RecordDeliveredKey overwrites them. `alt_before` keeps the release of
  // Alt itself a WM_SYSKEYUP.
  bool was_down = IsKeyDown(input.virtual_key);
  bool alt_before = IsKeyDown(VK_MENU);
  RecordDeliveredKey(input.virtual_key, input.down);
  bool alt = alt_before || IsKeyDown(VK_MENU);
  // Control turns the system messages off, so Control with Alt, as AltGr produces, arrives as
  // ordinary key messages. F10 is a system key even without Alt.
  bool system = !IsKeyDown(VK_CONTROL) && (alt || input.virtual_key == kF10);
  UINT message =
      input.down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
  // The context bit says Alt is held; Alt's own release no longer holds it.
  bool context = IsAltKey(input.virtual_key) ? input.down : alt;
  PostMessageW(KeyboardTarget(window), message, static_cast<WPARAM>(input.virtual_key),
               KeyParameter(input, was_down, context));
}

void DeliverText(HWND window, const std::wstring& text) {
  if (!OwnWindowState(window))
    return;
  // Chosen once, so that all units of one text go to the same window.
  HWND target = KeyboardTarget(window);
  for (wchar_t character : text) {
    auto code = static_cast<uint32_t>(character);
    // A lone surrogate or a value past Unicode is no character.
    if ((code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)
      continue;
    if (code < 0x10000) {
      PostCharacter(target, code);
      continue;
    }
    // U+1F600 leaves 0xF600 here, whose upper bits give 0xD83D and lower ten bits 0xDE00.
    code -= 0x10000;
    PostCharacter(target, 0xD800 | (code >> 10));
    PostCharacter(target, 0xDC00 | (code & 0x3FF));
  }
}

void DeliverComposition(HWND window, bool started) {
  if (!OwnWindowState(window))
    return;
  PostMessageW(KeyboardTarget(window), started ? WM_IME_STARTCOMPOSITION : WM_IME_ENDCOMPOSITION, 0,
               0);
}

void DeliverFocusChange(HWND window, bool focused) {
  if (!OwnWindowState(window))
    return;
  if (focused) {
    ActivateWindow(window);
    return;
  }
  // A loss reported for a window that is not behind the active one changes nothing, so a late
  // report cannot deactivate the window that took over.
  if (ActiveThrough(window))
    ActivateWindow(nullptr);
}

void DeliverCloseRequest(HWND window) {
  if (OwnWindowState(window))
    PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
}

void DeliverBoundsChange(HWND window, const RECT& rect) {
  std::shared_ptr<WindowState> state = OwnWindowState(window);
  if (!state || state->minimized)
    return;
  RECT old = state->rect;
  bool moved = rect.left != old.left || rect.top != old.top;
  bool sized = rect.right - rect.left != old.right - old.left ||
               rect.bottom - rect.top != old.bottom - old.top;
  // ApplyWindowPos stores its rectangle before calling SetBounds, so a report of that same
  // rectangle stops here and repeats no messages.
  if (!moved && !sized)
    return;
  {
    // The lock must end before the messages are sent: a handler calling IsZoomed or GetParent
    // takes the same mutex, which is not recursive.
    std::lock_guard<std::mutex> hold(state->lock);
    state->rect = rect;
  }
  WINDOWPOS position{
      window,
      nullptr,
      rect.left,
      rect.top,
      rect.right - rect.left,
      rect.bottom - rect.top,
      SWP_NOZORDER | SWP_NOACTIVATE | (moved ? 0 : SWP_NOMOVE) | (sized ? 0 : SWP_NOSIZE)};
  if (sized)
    InvalidateRect(window, nullptr, TRUE);
  SendMessageW(window, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&position));
  if (moved)
    SendMessageW(window, WM_MOVE, 0, PackWords(rect.left, rect.top));
  if (sized)
    SendMessageW(window, WM_SIZE, SizeKindOf(*state), PackWords(position.cx, position.cy));
}

void DeliverShowStateChange(HWND window, bool minimized, bool maximized) {
  std::shared_ptr<WindowState> state = OwnWindowState(window);
  if (!state || (state->minimized == minimized && state->maximized == maximized))
    return;
  {
    std::lock_guard<std::mutex> hold(state->lock);
    // Saved only when leaving the normal state. Going from maximized to minimized keeps the
    // earlier rectangle, not the maximized one.
    if (!state->minimized && !state->maximized)
      state->restore_rect = state->rect;
    state->minimized = minimized;
    state->maximized = maximized;
  }
  // A minimized window reports 0 by 0, whatever rectangle it still has stored.
  SIZE size = minimized ? SIZE{0, 0} : ClientSizeOf(*state);
  SendMessageW(window, WM_SIZE, SizeKindOf(*state), PackWords(size.cx, size.cy));
}

void DeliverExpose(HWND window, const RECT& rect) {
  std::shared_ptr<WindowState> state = OwnWindowState(window);
  if (state && state->back_end)
    state->back_end->Present(*state, rect);
}

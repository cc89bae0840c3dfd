/*
 * Turns the window's messages into events for single controls, after the registered filters have
 * had their say. A press is held in pressed_ for the mouse, touch_ for touch or pointer_ for
 * pointer input from down to up, and downs and moves of one kind are not delivered while another
 * kind holds a press. An event handler may delete the window, so code that needs members after
 * sending takes a weak flag first and stops once it has expired. Hover state is shared by all
 * three kinds through HandleMouseEnterLeave.
 */
#include <algorithm>
#include <vector>

#include "platform/gdiplus/common_controls_api.h"
#include "platform/win32/clock.h"
#include "platform/win32/file_api.h"
#include "platform/win32/input_api.h"
#include "platform/win32/top_level_window_api.h"
#include "platform/win32/window_geometry_api.h"
#include "platform/win32/window_style_api.h"
#include "platform/win32/window_update_api.h"
#include "ui/framework/control.h"
#include "ui/framework/control_kinds.h"
#include "ui/framework/layout.h"
#include "ui/framework/shadow_box.h"
#include "ui/framework/touch_functions.h"
#include "ui/framework/window.h"

namespace ui {

namespace {

// Child controls answer notifications and commands under the message plus this.
constexpr UINT kReflectedMessageBase = 0x2000;
// Used until the tooltip window exists; from then on StartMouseTracking asks the tooltip for its
// initial delay.
constexpr DWORD kDefaultHoverMilliseconds = 200;
constexpr LPARAM kToolTipInitialDelay = 200;
// Windows reports pointer pressure from 0 to 1024, so 512 becomes 0.5.
constexpr float kPressureScale = 1.0f / 1024.0f;
// TOUCHINPUT gives hundredths of a pixel, so 12345 becomes pixel 123.
constexpr LONG kTouchUnitsPerPixel = 100;

WORD LowWord(uint64_t value) {
  return static_cast<WORD>(value & 0xFFFF);
}

WORD HighWord(uint64_t value) {
  return static_cast<WORD>((value >> 16) & 0xFFFF);
}

// The signed coordinates packed in a mouse message's lParam.
POINT MessagePoint(LPARAM lparam) {
  // Going through the signed short matters for the (-1,-1) that OnMouseLeave sends: an lparam of
  // -1 must not turn into (65535, 65535).
  auto bits = static_cast<uint64_t>(lparam);
  return {static_cast<short>(LowWord(bits)), static_cast<short>(HighWord(bits))};
}

bool SamePoint(POINT first, POINT second) {
  return first.x == second.x && first.y == second.y;
}

// Events whose point is meant as given, without the last mouse position in place of (0,0).
void DispatchAsGiven(Control* control, EventType type, WPARAM wparam = 0, LPARAM lparam = 0) {
  EventArgs args;
  args.Type = type;
  args.Sender = control;
  args.Timestamp = GetTickCount();
  args.WParam = wparam;
  args.LParam = lparam;
  control->DispatchEvent(args);
}

void Send(Control* control,
          EventType type,
          POINT point,
          WPARAM wparam = 0,
          LPARAM lparam = 0,
          float pressure = 0.0f) {
  control->SendEvent(type, wparam, lparam, 0, point, pressure);
}

// A hidden or disabled control does not hold on to Tab, even if its kind wants it, so the key
// still moves the focus away.
bool WantsTab(const Control* control) {
  auto* tab_wanting = dynamic_cast<const TabWantingKind*>(control);
  return tab_wanting && control->IsVisible() && control->IsEnabled() && tab_wanting->WantsTab();
}

}  // namespace

// Where the pointer is and how hard it presses.
struct Window::PointerSample {
  // In client coordinates, already converted from the screen.
  POINT point;
  float pressure;
};

// A filter that handles the message ends it here with its own result. Many input cases return with
// handled still false although a control got its event, so handled does not tell whether an event
// was sent.
LRESULT Window::HandleMessageInternal(UINT message, WPARAM wparam, LPARAM lparam, bool& handled) {
  handled = false;
  LRESULT filtered = AskMessageFilters(message, wparam, lparam, handled);
  if (handled)
    return filtered;
  switch (message) {
    case WM_SIZE:
      OnSize(wparam);
      handled = true;
      return 0;
    case WM_KILLFOCUS:
      OnKillFocus(wparam, lparam);
      return 0;
    case WM_PAINT:
      Paint();
      handled = true;
      return 0;
    case WM_CLOSE:
      // Handled stays false: OnClose only ends open input and gives the focus back, and does not
      // destroy the window itself.
      OnClose();
      return 0;
    case WM_ERASEBKGND:
      handled = true;
      // A nonzero answer tells Windows that the background is done, which avoids a flash of the
      // class brush before WM_PAINT.
      return 1;
    case WM_SETCURSOR:
      return OnSetCursor(wparam, lparam, handled);
    case WM_NOTIFY:
      return OnNotify(message, wparam, lparam, handled);
    case WM_COMMAND:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
      return ReflectToChild(message, wparam, lparam, handled);
    case WM_CONTEXTMENU:
      OnContextMenu(wparam, lparam);
      return 0;
    case WM_KEYDOWN:
      OnKeyDown(wparam, lparam);
      return 0;
    case WM_KEYUP:
    case WM_CHAR:
    case WM_IME_STARTCOMPOSITION:
    case WM_IME_ENDCOMPOSITION:
      OnKeyboardEvent(message, wparam, lparam);
      return 0;
    case WM_MOUSEMOVE:
      OnMouseMove(wparam, lparam);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      OnButtonDown(message, wparam, lparam);
      return 0;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
      OnButtonUp(message, wparam, lparam);
      return 0;
    case WM_MOUSEWHEEL:
      OnMouseWheel(wparam, lparam);
      return 0;
    case WM_TOUCH:
      OnTouch(wparam, lparam);
      return 0;
    case WM_POINTERUPDATE:
    case WM_POINTERDOWN:
    case WM_POINTERUP:
    case WM_POINTERLEAVE:
    case WM_POINTERCAPTURECHANGED:
      OnPointer(message, wparam, lparam, handled);
      return 0;
    case WM_MOUSEHOVER:
      handled = OnMouseHover(lparam);
      return 0;
    case WM_MOUSELEAVE:
      OnMouseLeave();
      return 0;
    case kMsgDeleteReleasedControls:
      DeleteReleasedControls();
      return 0;
    default:
      return 0;
  }
}

LRESULT Window::AskMessageFilters(UINT message, WPARAM wparam, LPARAM lparam, bool& handled) {
  // A filter may remove itself or another one while it is asked.
  std::vector<IUIMessageFilter*> filters = message_filters_;
  for (IUIMessageFilter* filter : filters) {
    // The live list is searched before each call because the copy may hold a filter that has since
    // been removed and perhaps deleted. A filter added meanwhile is first asked at the next
    // message.
    if (std::find(message_filters_.begin(), message_filters_.end(), filter) ==
        message_filters_.end()) {
      continue;
    }
    // A fresh flag for each filter keeps one answer from counting for the next. For WM_MOUSEMOVE
    // both flag and result are dropped, and the remaining filters are asked as well.
    bool filter_handled = false;
    LRESULT result = filter->FilterMessage(message, wparam, lparam, filter_handled);
    // Hover tracking must see every move, whoever else wants it.
    if (filter_handled && message != WM_MOUSEMOVE) {
      handled = true;
      return result;
    }
  }
  return 0;
}

// A control that belongs to another window counts as none, so this window sends it no input.
Control* Window::ControlUnder(POINT point) const {
  Control* control = FindControl(point);
  return control && control->GetWindow() == this ? control : nullptr;
}

POINT Window::ScreenToClientPoint(POINT point) const {
  if (hwnd_)
    ScreenToClient(hwnd_, &point);
  return point;
}

// Capture keeps moves and the release coming here after the pointer has left the window. The flag
// is set even when there is no system window.
void Window::TakeCapture() {
  if (hwnd_)
    SetCapture(hwnd_);
  mouse_captured_ = true;
}

void Window::DropCapture() {
  if (hwnd_)
    ReleaseCapture();
  mouse_captured_ = false;
}

// Windows sends the focus messages before ::SetFocus returns, so handlers run inside this call and
// callers must check their weak flag after it.
void Window::TakeSystemFocus() {
  if (hwnd_)
    ::SetFocus(hwnd_);
}

// The focused control hears of the new size before the tree is arranged. Its handler may close the
// window, hence the check before root_ is used.
void Window::OnSize(WPARAM size_type) {
  std::weak_ptr<tbase::WeakFlag> alive = GetWeakFlag();
  if (focus_)
    DispatchAsGiven(focus_, kEventWindowSize);
  if (alive.expired())
    return;
  if (root_)
    root_->Arrange();
  // Minimizing leaves the shadow as it was, so a later restore or maximize decides its padding.
  if (size_type == SIZE_MAXIMIZED || size_type == SIZE_RESTORED)
    AdjustShadow(size_type == SIZE_MAXIMIZED);
}

// A maximized window shows no shadow and no rounded corners.
void Window::AdjustShadow(bool maximized) {
  ShadowBox* box = shadow_.GetShadowBox();
  if (!shadow_.IsAttached() || !box)
    return;
  RECT padding = maximized ? RECT{0, 0, 0, 0} : shadow_.GetSavedPadding();
  shadow_.SetPadding(padding);
  // The padding is kept both in the shadow and in the box's layout, and the two must change
  // together.
  box->GetLayout()->SetPadding(padding, false);
  // The corners are touched only with the default shadow image. The box's first child is the
  // skin's root, and it gets 3 by 3 rounding back when the window is restored.
  if (!shadow_.UsesDefaultImage() || box->GetCount() == 0)
    return;
  Control* skin_root = box->GetItemAt(0);
  if (skin_root)
    skin_root->SetBorderRound(maximized ? SIZE{0, 0} : SIZE{3, 3});
}

void Window::OnKillFocus(WPARAM wparam, LPARAM lparam) {
  last_mouse_position_ = MessagePoint(lparam);
  Control* target = pointer_ ? pointer_ : touch_ ? touch_ : pressed_;
  // Only a control that asks for it has its press ended by a focus loss; for others the press and
  // the capture go on.
  if (!target || !target->IsReleaseOnFocusLoss())
    return;
  DropCapture();
  std::weak_ptr<tbase::WeakFlag> alive = GetWeakFlag();
  // The press ends with a button-up whichever input kind began it. The slots are cleared
  // afterwards, so the real release that may follow finds no control and sends nothing.
  Send(target, kEventButtonUp, last_mouse_position_, wparam, lparam);
  if (alive.expired())
    return;
  pressed_ = nullptr;
  touch_ = nullptr;
  pointer_ = nullptr;
}

void Window::OnClose() {
  std::weak_ptr<tbase::WeakFlag> alive = GetWeakFlag();
  if (hover_)
    DispatchAsGiven(hover_, kEventMouseLeave);
  // Each slot is read from the window at its turn, not copied beforehand, so a control that an
  // earlier handler removed and cleared from its slot is not used.
  for (Control* Window::*slot : {&Window::pressed_, &Window::touch_, &Window::pointer_}) {
    if (alive.expired())
      return;
    if (this->*slot)
      DispatchAsGiven(this->*slot, kEventButtonUp);
  }
  if (alive.expired())
    return;
  // Clearing the control focus can run handlers too, so both the window and its handle are checked
  // again before the owner is looked up.
  SetFocus(nullptr);
  if (alive.expired() || !hwnd_)
    return;
  HWND owner = GetWindow(hwnd_, GW_OWNER);
  if (owner)
    ::SetFocus(owner);
}

LRESULT Window::OnSetCursor(WPARAM wparam, LPARAM lparam, bool& handled) {
  // Outside the client area the default procedure picks the cursor, such as the arrows on the
  // resize borders.
  if (LowWord(static_cast<uint64_t>(lparam)) != HTCLIENT)
    return 0;
  // A press keeps the cursor it had until released.
  if (pressed_ || touch_ || pointer_) {
    handled = true;
    return 0;
  }
  POINT cursor{};
  // WM_SETCURSOR carries no position, so the cursor's place is read from the system.
  GetCursorPos(&cursor);
  last_mouse_position_ = ScreenToClientPoint(cursor);
  Control* control = ControlUnder(last_mouse_position_);
  if (!control)
    return 0;
  Send(control, kEventSetCursor, last_mouse_position_, wparam, lparam);
  handled = true;
  return 0;
}

LRESULT Window::OnNotify(UINT message, WPARAM wparam, LPARAM lparam, bool& handled) {
  if (!lparam) {
    handled = true;
    return 0;
  }
  auto* header = reinterpret_cast<const NMHDR*>(lparam);
  // The control that raised the notification gets it back: WM_NOTIFY, 0x004E, arrives there as
  // 0x204E.
  SendMessageW(header->hwndFrom, message + kReflectedMessageBase, wparam, lparam);
  return 0;
}

LRESULT Window::ReflectToChild(UINT message, WPARAM wparam, LPARAM lparam, bool& handled) {
  // WM_COMMAND has no control handle when it comes from a menu or an accelerator, so there is no
  // child to ask and the message stays unhandled.
  if (!lparam)
    return 0;
  handled = true;
  // The child's answer must be returned, since for the WM_CTLCOLOR messages it is the brush
  // Windows paints with.
  return SendMessageW(reinterpret_cast<HWND>(lparam), message + kReflectedMessageBase, wparam,
                      lparam);
}

// The position comes in screen coordinates, unlike that of the button messages. This completes a
// right click: OnButtonUp leaves pressed_ set so that the menu event can reach the same control.
void Window::OnContextMenu(WPARAM wparam, LPARAM lparam) {
  last_mouse_position_ = ScreenToClientPoint(MessagePoint(lparam));
  if (!pressed_)
    return;
  DropCapture();
  Control* pressed = pressed_;
  std::weak_ptr<tbase::WeakFlag> alive = GetWeakFlag();
  Send(pressed, kEventInternalMenu, last_mouse_position_, wparam,
       reinterpret_cast<LPARAM>(pressed));
  if (!alive.expired())
    pressed_ = nullptr;
}

void Window::OnKeyDown(WPARAM wparam, LPARAM lparam) {
  if (!focus_)
    return;
  // Tab never becomes a key-down event, even for a control that wants it; such a control can still
  // get the tab character through WM_CHAR. GetKeyState is negative while Shift is down, so the
  // argument is true for a plain Tab and false for Shift+Tab.
  if (wparam == VK_TAB) {
    if (!WantsTab(focus_))
      SetNextTabControl(GetKeyState(VK_SHIFT) >= 0);
    return;
  }
  // Remembered so that the key-up reaches the control that saw the key-down, even if the focus
  // moves in between.
  key_ = focus_;
  key_->SendEvent(kEventKeyDown, wparam, lparam, static_cast<WCHAR>(LowWord(wparam)));
}

void Window::OnKeyboardEvent(UINT message, WPARAM wparam, LPARAM lparam) {
  auto key_char = static_cast<WCHAR>(LowWord(wparam));
  if (message == WM_KEYUP) {
    // Without a key-down first, for instance when the key was pressed in another window, the
    // release is dropped.
    if (!key_)
      return;
    std::weak_ptr<tbase::WeakFlag> alive = GetWeakFlag();
    key_->SendEvent(kEventKeyUp, wparam, lparam, key_char);
    if (!alive.expired())
      key_ = nullptr;
    return;
  }
  if (!focus_)
    return;
  EventType type = message == WM_CHAR                   ? kEventChar
                   : message == WM_IME_STARTCOMPOSITION ? kEventImeStartComposition
                                                        : kEventImeEndComposition;
  focus_->SendEvent(type, wparam, lparam, key_char);
}

// Windows ends a hover request once it has reported, so tracking must be started again.
// mouse_tracking_ says whether a request is running, and OnMouseMove calls this when it is not.
void Window::StartMouseTracking() {
  TRACKMOUSEEVENT track{};
  track.cbSize = sizeof(TRACKMOUSEEVENT);
  track.dwFlags = TME_HOVER | TME_LEAVE;
  track.hwndTrack = hwnd_;
  track.dwHoverTime = kDefaultHoverMilliseconds;
  if (tool_tip_)
    track.dwHoverTime =
        static_cast<DWORD>(SendMessageW(tool_tip_, TTM_GETDELAYTIME, TTDT_INITIAL, 0));
  if (hwnd_)
    TrackMouseEvent(&track);
  mouse_tracking_ = true;
}

void Window::OnMouseMove(WPARAM wparam, LPARAM lparam) {
  // Windows can also produce mouse messages from touch and pen, and these must not act a second
  // time during such a press.
  if (touch_ || pointer_)
    return;
  if (!mouse_tracking_)
    StartMouseTracking();
  POINT point = MessagePoint(lparam);
  last_mouse_position_ = point;
  std::weak_ptr<tbase::WeakFlag> alive = GetWeakFlag();
  // This call also sets new_hover_, which is read below. It fails when the window is gone or the
  // point is over a control of another window.
  if (!HandleMouseEnterLeave(point, wparam, lparam) || alive.expired())
    return;
  // During a press the moves go to the pressed control wherever the mouse is, so a drag goes on
  // outside its bounds.
  Control* target = pressed_ ? pressed_ : new_hover_;
  if (target)
    Send(target, kEventMouseMove, point, wparam, lparam);
}

void Window::OnButtonDown(UINT message, WPARAM wparam, LPARAM lparam) {
  if (touch_ || pointer_)
    return;
  std::weak_ptr<tbase::WeakFlag> alive = GetWeakFlag();
  // The system focus is taken before the control is looked up, because focus handlers may change
  // the tree or delete the window.
  TakeSystemFocus();
  if (alive.expired())
    return;
  POINT point = MessagePoint(lparam);
  last_mouse_position_ = point;
  Control* control = ControlUnder(point);
  if (!control)
    return;
  // Set before the control takes the focus, so that its removal by a handler shows as a cleared
  // slot.
  pressed_ = control;
  if (message != WM_LBUTTONDBLCLK)
    control->SetFocus();
  // The focus handlers may have removed the control (ForgetControl clears pressed_).
  if (alive.expired() || !pressed_)
    return;
  TakeCapture();
  EventType type = message == WM_LBUTTONDOWN   ? kEventButtonDown
                   : message == WM_RBUTTONDOWN ? kEventRButtonDown
                                               : kEventInternalDoubleClick;
  Send(pressed_, type, point, wparam, lparam);
}

void Window::OnButtonUp(UINT message, WPARAM wparam, LPARAM lparam) {
  POINT point = MessagePoint(lparam);
  last_mouse_position_ = point;
  // Capture is released even when no control is pressed, so it cannot outlast the button.
  DropCapture();
  if (!pressed_)
    return;
  if (message == WM_RBUTTONUP) {
    // The context menu message that follows clears the pressed control.
    Send(pressed_, kEventRButtonUp, point, wparam, lparam);
    return;
  }
  std::weak_ptr<tbase::WeakFlag> alive = GetWeakFlag();
  Send(pressed_, kEventButtonUp, point, wparam, lparam);
  if (!alive.expired())
    pressed_ = nullptr;
}

void Window::OnMouseWheel(WPARAM wparam, LPARAM lparam) {
  // The wheel message gives screen coordinates, unlike the other mouse messages. The control under
  // the mouse gets the event, not the focused one.
  last_mouse_position_ = ScreenToClientPoint(MessagePoint(lparam));
  Control* control = ControlUnder(last_mouse_position_);
  if (!control)
    return;
  // The delta is signed: a high word of 0xFF88 is -120. Widening it through LONG_PTR keeps it
  // negative inside the unsigned WPARAM.
  auto delta = static_cast<short>(HighWord(wparam));
  DispatchAsGiven(control, kEventScrollWheel, static_cast<WPARAM>(static_cast<LONG_PTR>(delta)),
                  lparam);
}

bool Window::OnMouseHover(LPARAM lparam) {
  // The hover report has used up the tracking request, so the next move starts a new one.
  mouse_tracking_ = false;
  Control* control = ControlUnder(MessagePoint(lparam));
  if (!control)
    return false;
  std::weak_ptr<tbase::WeakFlag> alive = GetWeakFlag();
  // The hover event goes to hover_, but the tip is for the control found at the message's point.
  // The handler may delete that control while the window lives on, so it needs a flag of its own.
  std::weak_ptr<tbase::WeakFlag> control_alive = control->GetWeakFlag();
  if (hover_)
    Send(hover_, kEventMouseHover, MessagePoint(lparam));
  if (alive.expired())
    return true;
  if (!control_alive.expired())
    ShowToolTip(control);
  return true;
}

void Window::ShowToolTip(Control* control) {
  // A tip needs an owner window to sit beside.
  if (!hwnd_)
    return;
  // Kept in a member because tool_info_ points into this text and is used again when the tip is
  // hidden.
  tool_tip_text_ = control->GetToolTipText();
  tool_info_ = {};
  tool_info_.cbSize = sizeof(TOOLINFOW);
  tool_info_.uFlags = TTF_IDISHWND;
  tool_info_.hwnd = hwnd_;
  // The whole window is registered as one tool, so a single entry serves every control and only
  // its text, width and rectangle change.
  tool_info_.uId = reinterpret_cast<UINT_PTR>(hwnd_);
  tool_info_.hinst = GetModuleHandleW(nullptr);
  tool_info_.lpszText = tool_tip_text_.data();
  tool_info_.rect = control->GetPos(true);
  auto tool = reinterpret_cast<LPARAM>(&tool_info_);
  // Created at the first hover and reused afterwards. If creation fails the handle stays null, and
  // the next hover tries again.
  if (!tool_tip_) {
    tool_tip_ =
        CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                        CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hwnd_, nullptr,
                        GetModuleHandleW(nullptr), nullptr);
    if (!tool_tip_)
      return;
    SendMessageW(tool_tip_, TTM_ADDTOOLW, 0, tool);
    SendMessageW(tool_tip_, TTM_SETDELAYTIME, TTDT_INITIAL, kToolTipInitialDelay);
  }
  SendMessageW(tool_tip_, TTM_SETMAXTIPWIDTH, 0, control->GetToolTipWidth());
  SendMessageW(tool_tip_, TTM_UPDATETIPTEXTW, 0, tool);
  SendMessageW(tool_tip_, TTM_TRACKACTIVATE, TRUE, tool);
}

void Window::HideToolTip() {
  if (tool_tip_)
    SendMessageW(tool_tip_, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&tool_info_));
}

void Window::OnMouseLeave() {
  HideToolTip();
  std::weak_ptr<tbase::WeakFlag> alive = GetWeakFlag();
  // The move to (-1,-1) finds no control, so the hover control gets its leave.
  if (mouse_tracking_ && hwnd_)
    SendMessageW(hwnd_, WM_MOUSEMOVE, 0, -1);
  // Cleared only after the sent move has returned: with the flag already false, OnMouseMove would
  // start tracking again for a mouse that has left.
  if (!alive.expired())
    mouse_tracking_ = false;
}

// Moves the hover from one control to the next: the old one gets its leave before the new one gets
// its enter, and within the same control neither is sent. A false result tells the caller to send
// nothing more, as the window is gone or the control belongs to another window.
bool Window::HandleMouseEnterLeave(POINT point, WPARAM wparam, LPARAM lparam) {
  new_hover_ = FindControl(point);
  if (new_hover_ && new_hover_->GetWindow() != this)
    return false;
  std::weak_ptr<tbase::WeakFlag> alive = GetWeakFlag();
  if (hover_ && hover_ != new_hover_) {
    Send(hover_, kEventMouseLeave, point);
    if (alive.expired())
      return false;
    hover_ = nullptr;
    HideToolTip();
  }
  if (new_hover_ && new_hover_ != hover_) {
    Send(new_hover_, kEventMouseEnter, point, wparam, lparam);
    if (alive.expired())
      return false;
    hover_ = new_hover_;
  }
  return true;
}

void Window::OnTouch(WPARAM wparam, LPARAM lparam) {
  const TouchFunctions& functions = GetTouchFunctions();
  auto input = reinterpret_cast<HTOUCHINPUT>(lparam);
  UINT count = LowWord(wparam);
  std::vector<TOUCHINPUT> inputs(count);
  // Only the first contact is used. The count is tested first because inputs[0] does not exist in
  // an empty vector, and a missing system function counts as no input.
  bool have_input = count > 0 && functions.get_touch_input_info &&
                    functions.get_touch_input_info(input, count, inputs.data(),
                                                   static_cast<int>(sizeof(TOUCHINPUT))) &&
                    inputs[0].dwID != 0;
  // Where a step stops short, the default procedure gets the handle as it is.
  if (have_input && !HandleTouchInput(inputs[0], lparam))
    return;
  if (functions.close_touch_input_handle)
    functions.close_touch_input_handle(input);
}

// The result decides who closes the touch handle: true lets OnTouch close it, false leaves it open
// for the default procedure.
bool Window::HandleTouchInput(const TOUCHINPUT& input, LPARAM handle) {
  POINT point = ScreenToClientPoint({input.x / kTouchUnitsPerPixel, input.y / kTouchUnitsPerPixel});
  if (input.dwFlags & TOUCHEVENTF_DOWN)
    return OnTouchDown(point, handle);
  if (input.dwFlags & TOUCHEVENTF_MOVE)
    return OnTouchMove(point);
  if (input.dwFlags & TOUCHEVENTF_UP)
    return OnTouchUp(point, handle);
  return true;
}

bool Window::OnTouchDown(POINT point, LPARAM handle) {
  // A mouse or pointer press already under way keeps the input, so this touch starts nothing.
  if (pressed_ || pointer_)
    return false;
  std::weak_ptr<tbase::WeakFlag> alive = GetWeakFlag();
  TakeSystemFocus();
  if (alive.expired())
    return false;
  // Stored so that OnTouchMove can drop reports in which the finger has not moved.
  last_touch_position_ = point;
  Control* control = ControlUnder(point);
  if (!control)
    return false;
  touch_ = control;
  control->SetFocus();
  if (alive.expired() || !touch_)
    return false;
  TakeCapture();
  Send(touch_, kEventTouchDown, point, 0, handle);
  return !alive.expired();
}

bool Window::OnTouchMove(POINT point) {
  if (pressed_ || pointer_ || SamePoint(point, last_touch_position_))
    return false;
  last_touch_position_ = point;
  std::weak_ptr<tbase::WeakFlag> alive = GetWeakFlag();
  // touch_ is tested twice, since the leave and enter handlers may remove the touched control. The
  // hover follows the finger, but the move goes to the control that took the down.
  if (!touch_ || !HandleMouseEnterLeave(point, 0, 0) || alive.expired() || !touch_)
    return false;
  Send(touch_, kEventTouchMove, point);
  return !alive.expired();
}

bool Window::OnTouchUp(POINT point, LPARAM handle) {
  last_touch_position_ = point;
  // As with the mouse, capture is released before the check for a control, so a touch that lost
  // its control still gives it up.
  DropCapture();
  if (!touch_)
    return false;
  std::weak_ptr<tbase::WeakFlag> alive = GetWeakFlag();
  Send(touch_, kEventTouchUp, point, 0, handle);
  if (alive.expired())
    return false;
  touch_ = nullptr;
  return true;
}

// Fails for pointers that are neither touch nor pen and where a system function is missing.
// OnPointer then leaves the message unhandled, and the default procedure can turn it into mouse
// input.
bool Window::ReadPointer(UINT pointer_id, PointerSample& sample) const {
  const TouchFunctions& functions = GetTouchFunctions();
  POINTER_INPUT_TYPE type = 0;
  if (!functions.get_pointer_type || !functions.get_pointer_type(pointer_id, &type))
    return false;
  POINT raw{};
  UINT pressure = 0;
  if (type == PT_TOUCH) {
    POINTER_TOUCH_INFO info{};
    if (!functions.get_pointer_touch_info || !functions.get_pointer_touch_info(pointer_id, &info))
      return false;
    // The raw location is the measured one, without the movement prediction Windows applies to the
    // plain pixel location.
    raw = info.pointerInfo.ptPixelLocationRaw;
    pressure = info.pressure;
  } else if (type == PT_PEN) {
    POINTER_PEN_INFO info{};
    if (!functions.get_pointer_pen_info || !functions.get_pointer_pen_info(pointer_id, &info))
      return false;
    raw = info.pointerInfo.ptPixelLocationRaw;
    pressure = info.pressure;
  } else {
    return false;
  }
  sample.point = ScreenToClientPoint(raw);
  sample.pressure = static_cast<float>(pressure) * kPressureScale;
  return true;
}

void Window::OnPointer(UINT message, WPARAM wparam, LPARAM lparam, bool& handled) {
  // Only the primary pointer drives the controls; the others are swallowed.
  if (!(HighWord(wparam) & POINTER_MESSAGE_FLAG_PRIMARY)) {
    handled = true;
    return;
  }
  PointerSample sample{};
  if (!ReadPointer(LowWord(wparam), sample))
    return;
  std::weak_ptr<tbase::WeakFlag> alive = GetWeakFlag();
  bool sent = false;
  // Leave and lost capture take the same path as an up, so a press also ends when the contact goes
  // away without a proper release.
  if (message == WM_POINTERUPDATE)
    sent = OnPointerUpdate(sample, handled);
  else if (message == WM_POINTERDOWN)
    sent = OnPointerDown(sample, lparam, handled);
  else
    sent = OnPointerUp(sample, lparam);
  // The target decides whether the message stops here; if it does not take pointer messages, the
  // default procedure gets them as well.
  if (sent && !alive.expired())
    handled = pointer_ && pointer_->IsReceivePointerMsg();
}

bool Window::OnPointerUpdate(const PointerSample& sample, bool& handled) {
  if (pressed_ || touch_) {
    handled = true;
    return false;
  }
  last_mouse_position_ = sample.point;
  std::weak_ptr<tbase::WeakFlag> alive = GetWeakFlag();
  // A pointer that has not pressed a control, such as a hovering pen, sends no move from here.
  if (!pointer_ || !HandleMouseEnterLeave(sample.point, 0, 0) || alive.expired() || !pointer_)
    return false;
  Send(pointer_, kEventPointerMove, sample.point, 0, 0, sample.pressure);
  return true;
}

bool Window::OnPointerDown(const PointerSample& sample, LPARAM lparam, bool& handled) {
  if (pressed_ || touch_) {
    handled = true;
    return false;
  }
  std::weak_ptr<tbase::WeakFlag> alive = GetWeakFlag();
  TakeSystemFocus();
  if (alive.expired())
    return false;
  last_mouse_position_ = sample.point;
  Control* control = ControlUnder(sample.point);
  if (!control)
    return false;
  pointer_ = control;
  control->SetFocus();
  // The focus handlers may have deleted the window or cleared the slot, so capture is taken only
  // for a press that still has its control.
  if (alive.expired() || !pointer_)
    return false;
  TakeCapture();
  Send(pointer_, kEventPointerDown, sample.point, 0, lparam, sample.pressure);
  return true;
}

bool Window::OnPointerUp(const PointerSample& sample, LPARAM lparam) {
  last_mouse_position_ = sample.point;
  DropCapture();
  if (!pointer_)
    return false;
  std::weak_ptr<tbase::WeakFlag> alive = GetWeakFlag();
  Send(pointer_, kEventPointerUp, sample.point, 0, lparam, sample.pressure);
  if (!alive.expired())
    pointer_ = nullptr;
  // True even when the handler deleted the window; OnPointer holds its own weak flag and checks it
  // before reading pointer_.
  return true;
}

}  // namespace ui

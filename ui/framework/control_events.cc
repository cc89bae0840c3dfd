/*
 * Takes an event through a control: attached handlers first, then the control's own reaction, then
 * the parent. SendEvent builds the arguments and hands them to DispatchEvent, which runs the code
 * handlers, then the xml handlers, and ends in HandleEvent unless a handler list refuses or the
 * control dies. HandleEvent changes the hover, press and focus state and calls Bubble for what it
 * does not take. A handler may delete the control, so a weak flag is checked before members are
 * touched again.
 */
#include "ui/framework/control.h"

#include "platform/win32/clock.h"
#include "platform/win32/cursor_api.h"
#include "ui/framework/box.h"
#include "ui/framework/window.h"

namespace ui {

namespace {

// Depends on the mouse events lying together in the enum, with both ends included.
bool IsMouseEvent(EventType type) {
  return type >= kEventMouseFirst && type <= kEventMouseLast;
}

// True when `control` is `ancestor` or lies below it.
bool IsWithin(const Control* control, const Control* ancestor) {
  for (const Control* walk = control; walk; walk = walk->GetParent()) {
    if (walk == ancestor)
      return true;
  }
  return false;
}

// False for a cursor type that has no system cursor.
bool ShowCursorOf(const Control& control) {
  LPCWSTR id = nullptr;
  switch (control.GetCursorType()) {
    case kCursorArrow:
      id = IDC_ARROW;
      break;
    case kCursorHand:
      id = control.IsEnabled() ? IDC_HAND : IDC_ARROW;
      break;
    case kCursorHandIbeam:
      id = IDC_IBEAM;
      break;
    default:
      return false;
  }
  SetCursor(LoadCursorW(nullptr, id));
  return true;
}

// The sender is the control itself, so that DispatchEvent runs its handlers; the internal request
// it comes from skips them.
void DispatchMenuEvent(Control& control, const EventArgs& request) {
  EventArgs menu;
  menu.Type = kEventMenu;
  menu.Sender = &control;
  menu.WParam = request.WParam;
  menu.LParam = request.LParam;
  if (Window* window = control.GetWindow())
    menu.MousePoint = window->GetLastMousePos();
  control.DispatchEvent(menu);
}

// The window moves its control under the mouse before it sends leave and enter, so an enter or
// leave bubbled up from a descendant tells whether the mouse is still inside this control: a box
// stays hot while the mouse moves between its children.
bool HoverChangeConcerns(const Control& control, const EventArgs& args) {
  Window* window = control.GetWindow();
  if (args.Sender == &control || !window)
    return true;
  bool still_inside = IsWithin(window->GetNewHover(), &control);
  // Moving from child A to child B of a box bubbles A's leave and then B's enter. B is inside the
  // box, so the leave is ignored, and the enter passes but finds the box already hot.
  return args.Type == kEventMouseEnter ? still_inside : !still_inside;
}

}  // namespace

void Control::SendEvent(EventType type,
                        WPARAM wparam,
                        LPARAM lparam,
                        WCHAR key_char,
                        POINT point,
                        float pressure) {
  EventArgs args;
  args.Type = type;
  args.Sender = this;
  args.Timestamp = GetTickCount();
  args.MousePoint = point;
  // A point of (0, 0) counts as not given, and the window's last mouse position takes its place.
  if (point.x == 0 && point.y == 0 && GetWindow())
    args.MousePoint = GetWindow()->GetLastMousePos();
  args.KeyChar = key_char;
  args.WParam = wparam;
  args.LParam = lparam;
  args.Pressure = pressure;
  DispatchEvent(args);
}

void Control::AttachEvent(EventType type, const EventCallback& callback) {
  code_handlers_[type].push_back(callback);
}

void Control::AttachXmlEvent(EventType type, const EventCallback& callback) {
  xml_handlers_[type].push_back(callback);
}

void Control::AttachGifEvent(int key, const EventCallback& callback) {
  gif_handlers_[key].push_back(callback);
}

void Control::DispatchEvent(EventArgs& args) {
  // A bubbled event keeps its first sender, so a parent reacts to it here without running its own
  // handlers.
  if (IsInternalEvent(args.Type) || args.Sender != this) {
    HandleEvent(args);
    return;
  }
  std::weak_ptr<tbase::WeakFlag> alive = GetWeakFlag();
  bool result = true;
  // A list that was never attached leaves the running result as it is; false once the control
  // is gone.
  auto run = [&](const EventMap& map, EventType type) {
    if (map.count(type))
      result = RunEventCallbacks(map, type, args, alive);
    return !alive.expired();
  };
  // A dead control ends the chain before the next map is read. The kEventAll list runs even after
  // the type's list returned false, and its answer then replaces that one.
  if (!run(code_handlers_, args.Type) || !run(code_handlers_, kEventAll) || !result)
    return;
  if (!run(xml_handlers_, args.Type) || !run(xml_handlers_, kEventAll) || !result)
    return;
  HandleEvent(args);
}

bool Control::HasHotState() {
  return state_colours_.HasHotColor() || state_images_.HasHotImage();
}

// True when the event was taken here; false when it went on to the parent or was dropped.
bool Control::HandleEvent(EventArgs& args) {
  if (!IsMouseEnabled() && IsMouseEvent(args.Type)) {
    Bubble(args);
    return false;
  }
  switch (args.Type) {
    case kEventSetCursor:
      // With no cursor of its own, the control lets the event bubble so that a parent can choose.
      if (ShowCursorOf(*this))
        return true;
      break;
    case kEventInternalSetFocus:
    case kEventInternalKillFocus:
      if (IsEnabled()) {
        bool gained = args.Type == kEventInternalSetFocus;
        hot_alpha_ = gained ? 255 : 0;
        state_ = gained ? kControlStateHot : kControlStateNormal;
        Invalidate();
        focused_ = gained;
        Invalidate();
      }
      return true;
    case kEventInternalMenu:
      if (!IsEnabled() || !IsContextMenuUsed())
        break;
      DispatchMenuEvent(*this, args);
      return true;
    case kEventMouseEnter:
    case kEventMouseLeave: {
      // An ignored leave need not bubble: the parents contain the new hover as well.
      if (!HoverChangeConcerns(*this, args))
        return false;
      std::weak_ptr<tbase::WeakFlag> alive = GetWeakFlag();
      if (args.Type == kEventMouseEnter)
        MouseEnter(args);
      else
        MouseLeave(args);
      // Bubble reads the parent from this control, so it must not run after the control is gone.
      if (alive.expired())
        return false;
      break;
    }
    case kEventPointerDown:
      if (!IsReceivePointerMsg())
        break;
      [[fallthrough]];
    case kEventButtonDown:
    case kEventInternalDoubleClick:
      // The result is dropped, so a disabled control still takes the press and its parent does not
      // see it.
      ButtonDown(args);
      return true;
    case kEventPointerUp:
      if (!IsReceivePointerMsg())
        break;
      [[fallthrough]];
    case kEventButtonUp:
      ButtonUp(args);
      return true;
    default:
      break;
  }
  Bubble(args);
  return false;
}

bool Control::MouseEnter(EventArgs& /*args*/) {
  if (!IsEnabled() || state_ != kControlStateNormal)
    return false;
  state_ = kControlStateHot;
  if (HasHotState()) {
    if (AnimationPlayer* hot_fade = animations_.GetAnimationPlayer(kAnimationHot))
      hot_fade->Continue();
    Invalidate();
  }
  return true;
}

bool Control::MouseLeave(EventArgs& /*args*/) {
  // A pushed control stays pushed when the mouse leaves; ButtonUp settles its state.
  if (!IsEnabled() || state_ != kControlStateHot)
    return false;
  state_ = kControlStateNormal;
  if (HasHotState()) {
    if (AnimationPlayer* hot_fade = animations_.GetAnimationPlayer(kAnimationHot))
      hot_fade->ReverseContinue();
    Invalidate();
  }
  return true;
}

bool Control::ButtonDown(EventArgs& /*args*/) {
  if (!IsEnabled())
    return false;
  state_ = kControlStatePushed;
  SetMouseDown(true);
  Invalidate();
  return true;
}

bool Control::ButtonUp(EventArgs& args) {
  // A release without a recorded press changes nothing.
  if (!IsMouseDown())
    return false;
  SetMouseDown(false);
  if (AnimationPlayer* hot_fade = animations_.GetAnimationPlayer(kAnimationHot))
    hot_fade->StopPlay();
  Invalidate();
  if (!IsPointInWithScrollOffset(args.MousePoint)) {
    state_ = kControlStateNormal;
    hot_alpha_ = 0;
    return false;
  }
  bool by_pointer = args.Type == kEventPointerUp;
  state_ = by_pointer ? kControlStateNormal : kControlStateHot;
  hot_alpha_ = by_pointer ? 0 : 255;
  // Called last, with the state settled, and no member is touched after it.
  Activate();
  return true;
}

// False means that a handler returned false or that the control died in one; either ends the list
// at once. A type with nothing attached gives true.
bool Control::RunEventCallbacks(const EventMap& map,
                                EventType type,
                                EventArgs& args,
                                const std::weak_ptr<tbase::WeakFlag>& alive) {
  auto found = map.find(type);
  if (found == map.end())
    return true;
  // A copy: a handler may attach to this very list, or delete the control and the map with it.
  EventCallbackList callbacks = found->second;
  for (const EventCallback& callback : callbacks) {
    if (!callback(&args))
      return false;
    if (alive.expired())
      return false;
  }
  return true;
}

// Passes the same arguments on, sender included; at a control without a parent the event is
// dropped.
void Control::Bubble(EventArgs& args) {
  if (Box* parent = GetParent())
    parent->DispatchEvent(args);
}

}  // namespace ui

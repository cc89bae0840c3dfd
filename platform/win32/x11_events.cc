/*
 * Turns the X events waiting on the connection into calls on this thread's windows, in two phases.
 * With the display lock held, the reader offers each event to the clipboard, the input method and
 * the tray icon, and translates what is left into closures on a list. After the lock is released
 * the closures run in list order. While reading, positions in that list matter: a new move may
 * replace the last entry, and a new configuration blanks an older one in place.
 */
#include "platform/win32/x11_events.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/win32/input_api.h"
#include "platform/win32/native_path.h"
#include "platform/win32/sync_api.h"
#include "platform/win32/window_input.h"
#include "platform/win32/window_table.h"
#include "platform/win32/x11_clipboard.h"
#include "platform/win32/x11_copy_data.h"
#include "platform/win32/x11_display_access.h"
#include "platform/win32/x11_input_method.h"
#include "platform/win32/x11_keys.h"
#include "platform/win32/x11_message_atom.h"
#include "platform/win32/x11_tray_icon.h"

namespace {

constexpr long kIconicState = 3;

HWND Handle(Window window) {
  return reinterpret_cast<HWND>(static_cast<uintptr_t>(window));
}

// Work for after the display lock is released: window procedures may use the display.
using Delivery = std::function<void()>;

// Only to windows of this thread; an event for anyone else is not passed on.
bool OwnedHere(HWND window) {
  std::optional<WindowTable::Entry> entry = WindowTable::Get().Find(window);
  return entry && entry->thread_id == GetCurrentThreadId();
}

// Ownership is checked when the delivery runs, not when the event is read, because an earlier
// delivery of the same batch may have changed the window table.
Delivery ForWindow(HWND window, std::function<void()> deliver) {
  return [window, deliver = std::move(deliver)] {
    if (OwnedHere(window))
      deliver();
  };
}

WPARAM Modifiers(unsigned int state) {
  WPARAM modifiers = 0;
  if (state & ShiftMask)
    modifiers |= MK_SHIFT;
  if (state & ControlMask)
    modifiers |= MK_CONTROL;
  return modifiers;
}

// Slot 0 holds the message number, slots 1 and 2 the low and high halves of wParam, and slots 3
// and 4 those of lParam.
MSG WindowMessage(const XClientMessageEvent& event) {
  const long* slots = event.data.l;
  // Each slot carries 32 bits but is read as a long, which may be sign-extended. The mask removes
  // that: slots 1 and 2 holding -1 and 0 give 0x00000000FFFFFFFF, not all ones.
  auto half = [&](int index) { return static_cast<uint64_t>(slots[index]) & 0xFFFFFFFFu; };
  MSG message{};
  message.hwnd = Handle(event.window);
  message.message = static_cast<UINT>(slots[0]);
  message.wParam = static_cast<WPARAM>(half(1) | (half(2) << 32));
  message.lParam = static_cast<LPARAM>(half(3) | (half(4) << 32));
  return message;
}

// These keysyms are consecutive, with the keypad's arrows, paging keys, End, Begin and Insert
// lying between the two bounds.
bool IsKeypadNavigation(KeySym keysym) {
  return keysym >= XK_KP_Home && keysym <= XK_KP_Delete;
}

// Reads what has arrived, with the display lock held, into deliveries.
class EventReader {
 public:
  EventReader(X11DisplayAccess& access, std::vector<Delivery>& deliveries)
      : access_(access), display_(access.display), deliveries_(deliveries) {}

  void ReadAll() {
    // XPending also flushes output and reads what the socket holds. XNextEvent would block on an
    // empty queue, so it is called only after a positive count.
    while (XPending(display_) > 0) {
      XEvent event;
      XNextEvent(display_, &event);
      // Clipboard events are taken before the input method's filter sees them.
      if (X11Clipboard::Get().TakeEvent(access_, event))
        continue;
      // Filtering can run the input method's callbacks, which record compositions. They are
      // collected right away, even if the event was swallowed, so that a start or end keeps its
      // place among the keys and text around it.
      bool filtered = XFilterEvent(&event, None);
      TakeCompositions();
      if (!filtered)
        Translate(event);
    }
    // A window destroyed while its events were queued fails the queries about it; that error
    // must not be reported to whoever looks for errors next.
    if (queried_)
      access_.connection.TakeError();
  }

 private:
  void Translate(XEvent& event) {
    MSG tray_callback;
    // A taken event ends here even if it yields no message, which a message number of 0 shows. The
    // callback is posted without the ownership check used for window deliveries.
    if (X11TakeTrayIconEvent(access_, event, &tray_callback)) {
      if (tray_callback.message != 0)
        deliveries_.push_back([tray_callback] {
          PostMessageW(tray_callback.hwnd, tray_callback.message, tray_callback.wParam,
                       tray_callback.lParam);
        });
      return;
    }
    switch (event.type) {
      case ClientMessage:
        return OnClientMessage(event.xclient);
      case MotionNotify:
        return OnMotion(event.xmotion);
      case ButtonPress:
      case ButtonRelease:
        return OnButton(event.xbutton);
      // Entering counts as a move, so the window learns the pointer's position without waiting for
      // the next motion.
      case EnterNotify:
        return OnMouse(event.xcrossing.window, MouseInput::Kind::kMove, MouseButton::kNone,
                       event.xcrossing.x_root, event.xcrossing.y_root, event.xcrossing.state);
      case LeaveNotify:
        // Grabs and ungrabs also produce leave events although the pointer may not have moved, so
        // only normal ones count as leaving.
        if (event.xcrossing.mode != NotifyNormal)
          return;
        return OnMouse(event.xcrossing.window, MouseInput::Kind::kLeave, MouseButton::kNone,
                       event.xcrossing.x_root, event.xcrossing.y_root, event.xcrossing.state);
      case KeyPress:
      case KeyRelease:
        return OnKey(event.xkey);
      case FocusIn:
      case FocusOut:
        return OnFocus(event.xfocus);
      case ConfigureNotify:
        return OnConfigure(event.xconfigure);
      case PropertyNotify:
        return OnProperty(event.xproperty);
      case Expose:
        return OnExpose(event.xexpose);
      default:
        return;
    }
  }

  void OnClientMessage(const XClientMessageEvent& event) {
    // What follows reads the data as longs, which holds only for format 32.
    if (event.format != 32)
      return;
    ArrivedCopyData data;
    bool arrived = false;
    // Tested before the other kinds, so a refused block is dropped here and cannot go on to be
    // read as a window message.
    if (X11TakeCopyData(access_, reinterpret_cast<const XEvent&>(event), &data, &arrived)) {
      if (!arrived)
        return;
      // A block may be a megabyte: moved into its delivery, never copied.
      HWND target = data.target;
      deliveries_.push_back(
          ForWindow(target, [data = std::move(data)]() mutable { DeliverCopyData(data); }));
      return;
    }
    if (event.message_type == access_.connection.Atom(kMessageAtom)) {
      MSG message = WindowMessage(event);
      deliveries_.push_back(ForWindow(message.hwnd, [message] {
        PostMessageW(message.hwnd, message.message, message.wParam, message.lParam);
      }));
      return;
    }
    // WM_PROTOCOLS covers several protocols, and the first slot names the one meant.
    if (event.message_type == access_.connection.Atom("WM_PROTOCOLS") &&
        static_cast<Atom>(event.data.l[0]) == access_.connection.Atom("WM_DELETE_WINDOW")) {
      HWND window = Handle(event.window);
      deliveries_.push_back(ForWindow(window, [window] { DeliverCloseRequest(window); }));
    }
  }

  void OnMouse(Window x_window,
               MouseInput::Kind kind,
               MouseButton button,
               int x,
               int y,
               unsigned int state,
               int wheel_delta = 0) {
    MouseInput input;
    input.kind = kind;
    input.button = button;
    // The callers pass root coordinates, so the point is relative to the screen, not to the
    // window.
    input.point = {x, y};
    input.wheel_delta = wheel_delta;
    input.modifiers = Modifiers(state);
    HWND window = Handle(x_window);
    deliveries_.push_back(ForWindow(window, [window, input] { DeliverMouseInput(window, input); }));
  }

  // Moves in a row come as one, as Windows coalesces WM_MOUSEMOVE.
  void OnMotion(const XMotionEvent& event) {
    // The previous move is replaced only if nothing was queued after it. With a move at index 4
    // and five entries, it is popped and the new one takes index 4. If a button press has made it
    // six entries, 4 is not 5 and both moves stay, so the press keeps its place between them.
    // Popping only the last entry leaves the indexes in last_configure_ valid.
    bool follows_move = !deliveries_.empty() && last_motion_ == deliveries_.size() - 1 &&
                        last_motion_window_ == event.window;
    if (follows_move)
      deliveries_.pop_back();
    OnMouse(event.window, MouseInput::Kind::kMove, MouseButton::kNone, event.x_root, event.y_root,
            event.state);
    last_motion_ = deliveries_.size() - 1;
    last_motion_window_ = event.window;
  }

  // Buttons 4 and 5 are the wheel's steps away from and towards the user; 6 and 7 (sideways)
  // are not used.
  void OnButton(const XButtonEvent& event) {
    bool down = event.type == ButtonPress;
    MouseInput::Kind kind = down ? MouseInput::Kind::kButtonDown : MouseInput::Kind::kButtonUp;
    switch (event.button) {
      case Button1:
        return OnMouse(event.window, kind, MouseButton::kLeft, event.x_root, event.y_root,
                       event.state);
      case Button2:
        return OnMouse(event.window, kind, MouseButton::kMiddle, event.x_root, event.y_root,
                       event.state);
      case Button3:
        return OnMouse(event.window, kind, MouseButton::kRight, event.x_root, event.y_root,
                       event.state);
      case Button4:
      case Button5:
        // The server reports one wheel step as a press and a release. Counting only the press
        // gives one WHEEL_DELTA for each step.
        if (!down)
          return;
        return OnMouse(event.window, MouseInput::Kind::kWheel, MouseButton::kNone, event.x_root,
                       event.y_root, event.state,
                       event.button == Button4 ? WHEEL_DELTA : -WHEEL_DELTA);
      default:
        return;
    }
  }

  // A held key makes the server send release and press with one time stamp: the release is
  // dropped and the press marked as a repeat.
  bool ReleaseBeforeRepeat(const XKeyEvent& event) {
    // XPeekEvent would block on an empty queue, hence this check, which first reads what the
    // socket holds. If the matching press has not arrived yet, the release is delivered as a real
    // one.
    if (XEventsQueued(display_, QueuedAfterReading) == 0)
      return false;
    XEvent next;
    XPeekEvent(display_, &next);
    return next.type == KeyPress && next.xkey.window == event.window &&
           next.xkey.keycode == event.keycode && next.xkey.time == event.time;
  }

  // The keysym that names the key: its unshifted one, the keypad's digits with Num Lock, and for
  // a layout whose keys name no virtual key (Cyrillic, Greek) the first layout's.
  KeySym VirtualKeysym(XKeyEvent& event) {
    KeySym keysym = XLookupKeysym(&event, 0);
    // Num Lock is conventionally bound to Mod2. With it on, the keypad's 7 has XK_KP_Home at index
    // 0 and XK_KP_7 at index 1, and the digit is taken.
    if (IsKeypadNavigation(keysym) && (event.state & Mod2Mask)) {
      KeySym digit = XLookupKeysym(&event, 1);
      if (digit != NoSymbol)
        keysym = digit;
    }
    // If the first layout names no virtual key either, the original keysym stays.
    if (VirtualKeyFromKeysym(keysym) == 0) {
      KeySym first_layout = XkbKeycodeToKeysym(display_, static_cast<KeyCode>(event.keycode), 0, 0);
      if (VirtualKeyFromKeysym(first_layout) != 0)
        keysym = first_layout;
    }
    return keysym;
  }

  // A press can yield two deliveries, the key first and then its text, while a release yields at
  // most the key. For a held key with keycode 38, the dropped release stores 38, the press that
  // follows is marked as a repeat, and the stored value is then cleared.
  void OnKey(XKeyEvent& event) {
    bool down = event.type == KeyPress;
    if (!down && ReleaseBeforeRepeat(event)) {
      repeat_keycode_ = event.keycode;
      return;
    }
    HWND window = Handle(event.window);
    // Input methods hand over committed text as a key press with keycode 0. It names no key, so
    // only its text is delivered.
    if (event.keycode != 0) {
      KeyInput input = KeyInputFromX(VirtualKeysym(event), event.keycode, down);
      input.repeat = down && repeat_keycode_ == event.keycode;
      if (input.virtual_key != 0)
        deliveries_.push_back(
            ForWindow(window, [window, input] { DeliverKeyInput(window, input); }));
    }
    if (down)
      repeat_keycode_ = 0;
    // Text is looked up for presses only, since Xutf8LookupString is not defined for a release.
    if (!down)
      return;
    std::wstring text = LookUpText(event);
    if (!text.empty())
      deliveries_.push_back(ForWindow(window, [window, text] { DeliverText(window, text); }));
  }

  // Uses the window's input context when it has one, and otherwise the plain lookup without an
  // input method. The result is empty for keys that give no characters.
  std::wstring LookUpText(XKeyEvent& event) {
    std::string bytes(64, '\0');
    KeySym keysym = NoSymbol;
    std::wstring text;
    if (XIC context = X11InputMethod::Get().ContextOf(event.window)) {
      Status status = 0;
      int length = Xutf8LookupString(context, &event, bytes.data(), static_cast<int>(bytes.size()),
                                     &keysym, &status);
      // On overflow the call returns the size it needs and the buffer holds no usable text, so the
      // lookup is repeated with a buffer of that size.
      if (status == XBufferOverflow) {
        bytes.resize(length);
        length = Xutf8LookupString(context, &event, bytes.data(), static_cast<int>(bytes.size()),
                                   &keysym, &status);
      }
      // The other results mean no text, or a keysym alone.
      if (status != XLookupChars && status != XLookupBoth)
        return text;
      text = WideFromNative(bytes.substr(0, std::max(length, 0)));
    } else {
      // Latin-1 bytes equal their code points. The unsigned cast below keeps 0xE9 at U+00E9, where
      // a signed char would be extended to a negative value.
      int length =
          XLookupString(&event, bytes.data(), static_cast<int>(bytes.size()), &keysym, nullptr);
      for (int i = 0; i < length; ++i)  // Latin-1
        text.push_back(static_cast<unsigned char>(bytes[i]));
    }
    // The Delete key's character is no character on Windows.
    text.erase(std::remove(text.begin(), text.end(), L'\x7F'), text.end());
    return text;
  }

  void OnFocus(const XFocusChangeEvent& event) {
    // Grabs shift the focus only for a while, and NotifyPointer concerns the window under the
    // pointer, so neither is passed on as a focus change.
    if (event.mode == NotifyGrab || event.mode == NotifyUngrab || event.detail == NotifyPointer)
      return;
    bool focused = event.type == FocusIn;
    if (XIC context = X11InputMethod::Get().ContextOf(event.window))
      focused ? XSetICFocus(context) : XUnsetICFocus(context);
    HWND window = Handle(event.window);
    deliveries_.push_back(
        ForWindow(window, [window, focused] { DeliverFocusChange(window, focused); }));
  }

  // A window manager's frame makes the event's position relative to the frame; a synthetic
  // event carries root coordinates.
  void OnConfigure(const XConfigureEvent& event) {
    // The two differ when the event was reported through a parent. Only a window's own
    // configuration is used.
    if (event.event != event.window)
      return;
    int x = event.x, y = event.y;
    Window root = DefaultRootWindow(display_), child = 0;
    queried_ = true;
    // Asks where the window's own corner lies on the root. In a frame at 100,100 with the window
    // 4,24 inside it, the event says 4,24 and the translation gives 104,124.
    if (!event.send_event)
      XTranslateCoordinates(display_, event.window, root, 0, 0, &x, &y, &child);
    RECT rect{x, y, x + event.width, y + event.height};
    HWND window = Handle(event.window);
    // Only the last of several configurations read together: an earlier one would move the
    // window back to where it was between two requests.
    auto earlier = last_configure_.find(event.window);
    // The earlier entry is replaced by an empty delivery and not erased, because erasing would
    // shift the later indexes kept in last_configure_ and last_motion_.
    if (earlier != last_configure_.end())
      deliveries_[earlier->second] = [] {};
    last_configure_[event.window] = deliveries_.size();
    deliveries_.push_back(ForWindow(window, [window, rect] { DeliverBoundsChange(window, rect); }));
  }

  // Both properties are read again whichever of them changed, since either can mark the window as
  // minimized and the delivery reports the whole state.
  void OnProperty(const XPropertyEvent& event) {
    Atom net_state = access_.connection.Atom("_NET_WM_STATE");
    Atom wm_state = access_.connection.Atom("WM_STATE");
    if (event.atom != net_state && event.atom != wm_state)
      return;
    queried_ = true;
    std::vector<unsigned long> states = ReadLongs(event.window, net_state, XA_ATOM, 32);
    std::vector<unsigned long> icccm = ReadLongs(event.window, wm_state, wm_state, 1);
    auto has = [&](const char* name) {
      return std::find(states.begin(), states.end(), access_.connection.Atom(name)) != states.end();
    };
    bool minimized = has("_NET_WM_STATE_HIDDEN") || (!icccm.empty() && icccm[0] == kIconicState);
    // A window stretched in one direction only does not count as maximized.
    bool maximized = has("_NET_WM_STATE_MAXIMIZED_VERT") && has("_NET_WM_STATE_MAXIMIZED_HORZ");
    HWND window = Handle(event.window);
    deliveries_.push_back(ForWindow(window, [window, minimized, maximized] {
      DeliverShowStateChange(window, minimized, maximized);
    }));
  }

  // Returns at most count values, and none if the property is missing, has another type or cannot
  // be read.
  std::vector<unsigned long> ReadLongs(Window window, Atom property, Atom type, long count) {
    Atom actual = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned long> values;
    int status = XGetWindowProperty(display_, window, property, 0, count, False, type, &actual,
                                    &format, &items, &after, &data);
    // Xlib returns format 32 items as longs, even where long has 64 bits, so items counts longs
    // and not 4-byte units.
    if (status == Success && data && format == 32) {
      const unsigned long* longs = reinterpret_cast<const unsigned long*>(data);
      values.assign(longs, longs + items);
    }
    // Xlib may allocate a buffer even when it holds no items, so it is freed whatever the outcome.
    if (data)
      XFree(data);
    return values;
  }

  void OnExpose(const XExposeEvent& event) {
    RECT rect{event.x, event.y, event.x + event.width, event.y + event.height};
    HWND window = Handle(event.window);
    deliveries_.push_back(ForWindow(window, [window, rect] { DeliverExpose(window, rect); }));
  }

  void TakeCompositions() {
    // The names are bound again in the capture because C++17 lambdas cannot capture structured
    // bindings directly.
    for (auto [window, started] : X11InputMethod::Get().TakeCompositions()) {
      deliveries_.push_back(ForWindow(
          window, [window = window, started = started] { DeliverComposition(window, started); }));
    }
  }

  X11DisplayAccess& access_;
  Display* display_;
  std::vector<Delivery>& deliveries_;
  bool queried_ = false;
  // Index in deliveries_ of the newest motion; the starting value stands for none.
  size_t last_motion_ = static_cast<size_t>(-1);
  Window last_motion_window_ = 0;
  // For each window, the index in deliveries_ of its newest configuration.
  std::map<Window, size_t> last_configure_;
  // The key whose release was dropped as part of a repeat; its next press repeats.
  static inline unsigned int repeat_keycode_ = 0;
};

void PumpDisplayEvents(void*) {
  // A window procedure that peeks its queue must not take later events ahead of earlier ones.
  thread_local bool pumping = false;
  if (pumping)
    return;
  pumping = true;
  std::vector<Delivery> deliveries;
  {
    // The lock is a plain std::mutex, so it must be released before the deliveries run: one that
    // opened another X11DisplayAccess on this thread would deadlock.
    X11DisplayAccess access;
    if (access.display)
      EventReader(access, deliveries).ReadAll();
  }
  for (const Delivery& deliver : deliveries)
    deliver();
  pumping = false;
}

}  // namespace

void PumpDisplayEventsOnThisThread(int descriptor) {
  // Later windows of the same thread find the flag set, so the descriptor is not added to its
  // queue twice.
  thread_local bool registered = false;
  if (registered)
    return;
  registered = true;
  X11DisplayAccess::SetPumpThread(GetCurrentThreadId());
  AddQueueInputDescriptor(descriptor, PumpDisplayEvents, nullptr);
}

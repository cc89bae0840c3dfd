/*
 * Serves the process's text to other programs and collects the events of its own reads, using one
 * lasting hidden window as owner and a short-lived one per read. Offer claims the selection and
 * stores the text; the event reader then passes events to TakeEvent, which answers requests
 * through Serve and Write or sets read events aside for NextReadEvent. owned_ is a local belief
 * that OwnedHere checks against the server, and served_ is dropped whenever ownership is found
 * lost.
 */
#include "platform/win32/x11_clipboard.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>

#include "platform/win32/native_path.h"
#include "platform/win32/x11_display_access.h"

namespace {

constexpr char kClipboard[] = "CLIPBOARD";
// Events of a read kept for its reader; more than a read can use means a peer is flooding.
constexpr size_t kMaxReadEvents = 64;

// Property changes have to be selected here, since a read's PropertyNotify events come only if
// asked for; the selection events arrive regardless.
Window MakeHiddenWindow(Display* display) {
  XSetWindowAttributes attributes{};
  attributes.event_mask = PropertyChangeMask;
  return XCreateWindow(display, DefaultRootWindow(display), -10, -10, 1, 1, 0, CopyFromParent,
                       InputOnly, CopyFromParent, CWEventMask, &attributes);
}

// The most bytes one ChangeProperty request can carry.
size_t MaxPropertyBytes(Display* display) {
  // Zero means the server lacks big requests. Units are four bytes: a limit of 65535 gives 262140
  // - 24 = 262116 bytes.
  long units = XExtendedMaxRequestSize(display);
  if (units <= 0)
    units = XMaxRequestSize(display);
  constexpr size_t kRequestHeader = 24;
  size_t bytes = static_cast<size_t>(units) * 4;
  return bytes > kRequestHeader ? bytes - kRequestHeader : 0;
}

// STRING is Latin-1; what it cannot hold becomes '?'.
std::string Latin1FromUtf8(const std::string& text) {
  std::string latin1;
  // U+00E9 becomes the byte 0xE9; U+20AC becomes '?'.
  for (wchar_t character : WideFromNative(text))
    latin1.push_back(character <= 0xFF ? static_cast<char>(character) : '?');
  return latin1;
}

}  // namespace

X11Clipboard::X11Clipboard() = default;
X11Clipboard::~X11Clipboard() = default;

X11Clipboard& X11Clipboard::Get() {
  static auto* clipboard = new X11Clipboard();  // lives as long as the connection
  return *clipboard;
}

bool X11Clipboard::InUse() {
  return X11DisplayAccess::PumpThread() != 0;
}

Window X11Clipboard::OwnerWindow(X11DisplayAccess& access) {
  if (!owner_window_)
    owner_window_ = MakeHiddenWindow(access.display);
  return owner_window_;
}

void X11Clipboard::Offer(X11DisplayAccess& access, std::optional<std::string> text) {
  if (!access.display)
    return;
  Window window = OwnerWindow(access);
  Atom clipboard = access.connection.Atom(kClipboard);
  served_ = std::move(text);
  XSetSelectionOwner(access.display, clipboard, window, CurrentTime);
  // XSetSelectionOwner does not report a claim the server ignored, so ownership is read back.
  // Being owner with no served_ text stands for an empty clipboard.
  owned_ = XGetSelectionOwner(access.display, clipboard) == window;
  if (!owned_)
    served_.reset();
}

bool X11Clipboard::OwnedHere(X11DisplayAccess& access) {
  if (!access.display || !owned_)
    return false;
  // Asked of the server, since the SelectionClear for a lost selection may still be unread.
  if (XGetSelectionOwner(access.display, access.connection.Atom(kClipboard)) == owner_window_)
    return true;
  owned_ = false;
  served_.reset();
  return false;
}

bool X11Clipboard::OwnedElsewhere(X11DisplayAccess& access) {
  if (!access.display)
    return false;
  Window owner = XGetSelectionOwner(access.display, access.connection.Atom(kClipboard));
  return owner != None && owner != owner_window_;
}

unsigned long X11Clipboard::BeginRead(X11DisplayAccess& access) {
  // One read at a time: a fresh window keeps late answers to the previous read from being taken
  // for this one's.
  EndRead(access);
  if (!access.display)
    return 0;
  read_window_ = MakeHiddenWindow(access.display);
  return read_window_;
}

void X11Clipboard::EndRead(X11DisplayAccess& access) {
  read_events_.clear();
  if (!read_window_ || !access.display)
    return;
  XDestroyWindow(access.display, read_window_);
  read_window_ = 0;
}

bool X11Clipboard::NextReadEvent(X11DisplayAccess& access, XEvent* event) {
  // Events that TakeEvent set aside were received before those still in Xlib's queue, so they go
  // first.
  if (!read_events_.empty()) {
    *event = read_events_.front();
    read_events_.erase(read_events_.begin());
    return true;
  }
  if (!access.display || !read_window_)
    return false;
  // Matches this read's events only; the rest stay queued for the event reader.
  auto of_read = [](Display*, XEvent* candidate, XPointer window) {
    bool kind = candidate->type == SelectionNotify || candidate->type == PropertyNotify;
    return kind && candidate->xany.window == *reinterpret_cast<Window*>(window) ? True : False;
  };
  return XCheckIfEvent(access.display, event, of_read, reinterpret_cast<XPointer>(&read_window_));
}

bool X11Clipboard::TakeEvent(X11DisplayAccess& access, const XEvent& event) {
  Window window = event.xany.window;
  // A window not yet made is recorded as 0, so an event for window 0 must not match. The generic
  // window field also overlays a SelectionRequest's owner and a SelectionNotify's requestor.
  if (window == 0 || (window != owner_window_ && window != read_window_))
    return false;
  switch (event.type) {
    case SelectionRequest:
      Serve(access, event);
      return true;
    case SelectionClear:
      if (event.xselectionclear.selection == access.connection.Atom(kClipboard)) {
        owned_ = false;
        served_.reset();
      }
      return true;
    case SelectionNotify:
    case PropertyNotify:
      // Events past the limit, or on the owner window, are swallowed.
      if (window == read_window_ && read_events_.size() < kMaxReadEvents)
        read_events_.push_back(event);
      return true;
    default:
      return true;
  }
}

// The answer goes to the requestor as ICCCM asks: the property it named (the target's name for
// an obsolete client that named none), or None for a target refused or a property not written.
void X11Clipboard::Serve(X11DisplayAccess& access, const XEvent& event) {
  const XSelectionRequestEvent& request = event.xselectionrequest;
  Atom property = request.property != None ? request.property : request.target;
  // A request that fails this test is answered with None, and Write is not run.
  bool ours = owned_ && request.owner == owner_window_ &&
              request.selection == access.connection.Atom(kClipboard);
  XEvent reply{};
  reply.xselection.type = SelectionNotify;
  reply.xselection.display = access.display;
  reply.xselection.requestor = request.requestor;
  reply.xselection.selection = request.selection;
  reply.xselection.target = request.target;
  reply.xselection.time = request.time;
  // Write finishes before the reply is sent, because the requestor may read the property as soon
  // as it is told.
  reply.xselection.property =
      ours && Write(access, request.requestor, property, request.target) ? property : None;
  XSendEvent(access.display, request.requestor, False, NoEventMask, &reply);
  // A requestor that vanished meanwhile is no fault of ours.
  access.connection.TakeError();
}

bool X11Clipboard::Write(X11DisplayAccess& access,
                         unsigned long requestor,
                         unsigned long property,
                         unsigned long target) {
  Display* display = access.display;
  Atom targets = access.connection.Atom("TARGETS");
  Atom utf8 = access.connection.Atom("UTF8_STRING");
  Atom text = access.connection.Atom("TEXT");
  if (target == targets) {
    // Without text, TARGETS lists only itself. Format 32 data is passed as an array of longs,
    // which Atom matches.
    std::vector<Atom> offered = {targets};
    if (served_)
      offered.insert(offered.end(), {utf8, text, XA_STRING});
    XChangeProperty(display, requestor, property, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(offered.data()),
                    static_cast<int>(offered.size()));
    return !access.connection.TakeError();
  }
  if (!served_ || (target != utf8 && target != text && target != XA_STRING))
    return false;
  std::string bytes = target == XA_STRING ? Latin1FromUtf8(*served_) : *served_;
  if (bytes.size() > MaxPropertyBytes(display))
    return false;
  // TEXT leaves the encoding to the owner, so the type names the one used: UTF8_STRING.
  Atom type = target == XA_STRING ? XA_STRING : utf8;
  XChangeProperty(display, requestor, property, type, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(bytes.data()),
                  static_cast<int>(bytes.size()));
  return !access.connection.TakeError();
}

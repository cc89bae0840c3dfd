#include "platform/win32/x11_selection_reader.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <algorithm>
#include <chrono>

#include "platform/win32/native_path.h"
#include "platform/win32/sync_api.h"
#include "platform/win32/window_api.h"
#include "platform/win32/x11_clipboard.h"
#include "platform/win32/x11_display_access.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr char kProperty[] = "_ZOR_CLIPBOARD";
// The longest the display lock is let go between looks for the answer; another thread may have
// read it off the connection meanwhile.
constexpr int kPollSliceMilliseconds = 10;

enum class Outcome { kText, kRefused, kNone };

struct Property {
  Atom type = None;
  int format = 0;
  std::string bytes;
  bool too_large = false;
};

// Reads and deletes the read window's property, up to just past the cap.
Property TakeProperty(X11DisplayAccess& access, Window window) {
  Property property;
  Atom name = access.connection.Atom(kProperty);
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  long longs = static_cast<long>(X11SelectionReader::kMaxTextBytes / 4 + 1);
  int status = XGetWindowProperty(access.display, window, name, 0, longs, True, AnyPropertyType,
                                  &property.type, &property.format, &items, &after, &data);
  if (status == Success && data && property.format == 8) {
    property.bytes.assign(reinterpret_cast<const char*>(data), items);
    property.too_large = after > 0 || items > X11SelectionReader::kMaxTextBytes;
  }
  if (data)
    XFree(data);
  // The read deletes the property only when it took all of it. Deleting it again otherwise would
  // take away the owner's next piece, which may already be there.
  if (status != Success || after > 0)
    XDeleteProperty(access.display, window, name);
  return property;
}

std::string Utf8FromLatin1(const std::string& bytes) {
  std::wstring wide;
  for (char byte : bytes)
    wide.push_back(static_cast<unsigned char>(byte));
  return Utf8FromWide(wide);
}

class SelectionRead {
 public:
  explicit SelectionRead(Clock::time_point deadline) : deadline_(deadline) {}

  std::optional<std::string> Run() {
    {
      X11DisplayAccess access;
      window_ = X11Clipboard::Get().BeginRead(access);
      if (!window_)
        return std::nullopt;
      descriptor_ = ConnectionNumber(access.display);
    }
    std::optional<std::string> text;
    Outcome outcome = Convert("UTF8_STRING", &text);
    if (outcome == Outcome::kRefused)
      Convert("STRING", &text);
    X11DisplayAccess access;
    X11Clipboard::Get().EndRead(access);
    // Events read off the connection with ours wait in Xlib's queue, where the pump's poll()
    // does not see them.
    if (access.display && XQLength(access.display) > 0 && X11DisplayAccess::PumpThread() != 0)
      PostThreadMessageW(X11DisplayAccess::PumpThread(), WM_NULL, 0, 0);
    return text;
  }

 private:
  Outcome Convert(const char* target_name, std::optional<std::string>* text) {
    Atom target = 0;
    {
      X11DisplayAccess access;
      target = access.connection.Atom(target_name);
      XConvertSelection(access.display, access.connection.Atom("CLIPBOARD"), target,
                        access.connection.Atom(kProperty), window_, CurrentTime);
      XFlush(access.display);
    }
    XEvent event;
    auto answer = [&](const XEvent& candidate) {
      return candidate.type == SelectionNotify && candidate.xselection.target == target;
    };
    if (!WaitFor(answer, &event))
      return Outcome::kNone;
    if (event.xselection.property == None)
      return Outcome::kRefused;
    Property property;
    {
      X11DisplayAccess access;
      property = TakeProperty(access, window_);
    }
    if (property.type == IncrementalType())
      return ReadPieces(target, text);
    if (property.format != 8 || property.too_large)
      return Outcome::kNone;
    *text = Decoded(target, property.bytes);
    return Outcome::kText;
  }

  // The owner sends one piece per property change and an empty one last; each piece is taken
  // by deleting the property.
  Outcome ReadPieces(Atom target, std::optional<std::string>* text) {
    std::string bytes;
    Atom name = PropertyName();
    auto new_piece = [&](const XEvent& candidate) {
      return candidate.type == PropertyNotify && candidate.xproperty.atom == name &&
             candidate.xproperty.state == PropertyNewValue;
    };
    for (;;) {
      XEvent event;
      if (!WaitFor(new_piece, &event))
        return Outcome::kNone;
      Property piece;
      {
        X11DisplayAccess access;
        piece = TakeProperty(access, window_);
      }
      if (piece.format != 8)
        return Outcome::kNone;
      if (piece.bytes.empty())
        break;
      if (piece.too_large || bytes.size() + piece.bytes.size() > X11SelectionReader::kMaxTextBytes)
        return Outcome::kNone;
      bytes += piece.bytes;
    }
    *text = Decoded(target, bytes);
    return Outcome::kText;
  }

  static std::string Decoded(Atom target, const std::string& bytes) {
    std::string text = bytes.substr(0, bytes.find('\0'));
    if (target == XA_STRING)
      return Utf8FromLatin1(text);
    return Utf8FromWide(WideFromNative(text));  // invalid sequences become U+FFFD
  }

  Atom IncrementalType() {
    X11DisplayAccess access;
    return access.connection.Atom("INCR");
  }

  Atom PropertyName() {
    X11DisplayAccess access;
    return access.connection.Atom(kProperty);
  }

  // The first event of the read window that `wanted` accepts, until the answer's time or the
  // read's runs out; others of that window are dropped.
  template <typename Wanted>
  bool WaitFor(Wanted wanted, XEvent* event) {
    Clock::time_point until =
        std::min(deadline_,
                 Clock::now() + std::chrono::milliseconds(X11SelectionReader::kAnswerMilliseconds));
    for (;;) {
      {
        X11DisplayAccess access;
        while (X11Clipboard::Get().NextReadEvent(access, event)) {
          if (wanted(*event))
            return true;
        }
      }
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
      if (left.count() <= 0)
        return false;
      pollfd connection{descriptor_, POLLIN, 0};
      poll(&connection, 1, static_cast<int>(std::min<long>(left.count(), kPollSliceMilliseconds)));
    }
  }

  Clock::time_point deadline_;
  Window window_ = 0;
  int descriptor_ = -1;
};

}  // namespace

std::optional<std::string> X11SelectionReader::Read() {
  return SelectionRead(Clock::now() + std::chrono::milliseconds(kReadMilliseconds)).Run();
}

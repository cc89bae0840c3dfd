#pragma once

// The process's side of the display's CLIPBOARD selection: a small unmapped window of its own
// owns the selection while the process's text is the clipboard's, and answers other programs'
// requests for it from the event reader. Text larger than one request can carry is refused,
// not sent in pieces. Every call is made with the display lock held.

#include <optional>
#include <string>
#include <vector>

union _XEvent;
class X11DisplayAccess;

class X11Clipboard {
 public:
  static X11Clipboard& Get();

  // The display's CLIPBOARD stands for the clipboard once the X11 back end reads the display.
  static bool InUse();

  // Takes CLIPBOARD for `text` (UTF-8); none means the process holds an empty clipboard.
  void Offer(X11DisplayAccess& access, std::optional<std::string> text);
  // True while the process owns CLIPBOARD; a new owner that has not been reported yet counts.
  bool OwnedHere(X11DisplayAccess& access);
  // Another program owns CLIPBOARD.
  bool OwnedElsewhere(X11DisplayAccess& access);

  // A window for one read of another owner's text; its events are kept for NextReadEvent.
  unsigned long BeginRead(X11DisplayAccess& access);
  void EndRead(X11DisplayAccess& access);
  // The next SelectionNotify or PropertyNotify of the read window, without waiting.
  bool NextReadEvent(X11DisplayAccess& access, _XEvent* event);

  // For the event reader: true when the event was the clipboard's and has been handled.
  bool TakeEvent(X11DisplayAccess& access, const _XEvent& event);

 private:
  X11Clipboard();
  ~X11Clipboard();
  unsigned long OwnerWindow(X11DisplayAccess& access);
  void Serve(X11DisplayAccess& access, const _XEvent& event);
  bool Write(X11DisplayAccess& access,
             unsigned long requestor,
             unsigned long property,
             unsigned long target);

  unsigned long owner_window_ = 0;
  bool owned_ = false;
  std::optional<std::string> served_;
  unsigned long read_window_ = 0;
  std::vector<_XEvent> read_events_;
};

/*
 * Packs a message into one ClientMessage event and sends it to the window; the result tells
 * whether Xlib could send it, not whether the message was handled.
 */
#include "tools/x_driver/window_message.h"

bool PostWindowMessage(Display* display,
                       Window window,
                       uint32_t message,
                       uint64_t wparam,
                       int64_t lparam) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "_ZOR_WINDOW_MESSAGE", False);
  event.xclient.format = 32;
  // Unsigned, so the shift below brings in zeros: -1 becomes two halves of 0xFFFFFFFF.
  uint64_t l = static_cast<uint64_t>(lparam);
  long* slots = event.xclient.data.l;
  slots[0] = message;
  slots[1] = static_cast<long>(wparam & 0xFFFFFFFFu);
  slots[2] = static_cast<long>(wparam >> 32);
  slots[3] = static_cast<long>(l & 0xFFFFFFFFu);
  slots[4] = static_cast<long>(l >> 32);
  Status sent = XSendEvent(display, window, False, NoEventMask, &event);
  XFlush(display);
  return sent != 0;
}

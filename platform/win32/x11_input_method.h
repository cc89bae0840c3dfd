#pragma once

// Text input through the X input method: one input context per display window, which turns key
// presses into text (dead keys, compose sequences, input-method servers) and reports when a
// composition starts and ends. Every call is made with the display lock held; without an input
// method, contexts are null and key presses give text through the keyboard map alone.

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/win32/window_api.h"

struct _XDisplay;
struct _XIM;
struct _XIC;

class X11InputMethod {
 public:
  static X11InputMethod& Get();

  // Makes the window's context; answers the events the input method needs to see.
  long Attach(_XDisplay* display, unsigned long window, HWND handle);
  void Detach(unsigned long window);
  // Null when the window has none.
  _XIC* ContextOf(unsigned long window) const;
  // Where the input method shows the composition and its candidates (client coordinates); a
  // style with no preedit of its own has no use for it.
  void SetSpotLocation(unsigned long window, int x, int y);
  // Composition starts (true) and ends (false) since the last call, in order.
  std::vector<std::pair<HWND, bool>> TakeCompositions();
  // Called from the input method's callbacks.
  static void RecordComposition(HWND window, bool started);

 private:
  struct Context;

  X11InputMethod() = default;
  void Open(_XDisplay* display);

  bool tried_ = false;
  _XIM* method_ = nullptr;
  unsigned long style_ = 0;
  std::map<unsigned long, std::unique_ptr<Context>> contexts_;
  std::vector<std::pair<HWND, bool>> compositions_;
};

/*
 * Opens the X input method at most once, gives each attached window an input context, and records
 * where compositions start and end. Xlib calls the preedit callbacks while the event reader
 * filters events under the display lock, so they only append to a list, which the reader then
 * takes and delivers later. Nothing here locks the shared contexts or the list, so callers need to
 * hold the display lock.
 */
#include "platform/win32/x11_input_method.h"

#include <X11/Xlib.h>

namespace {

HWND WindowOf(XPointer client) {
  return reinterpret_cast<HWND>(client);
}

Bool PreeditStart(XIC, XPointer client, XPointer) {
  X11InputMethod::RecordComposition(WindowOf(client), true);
  return -1;  // no length limit
}

Bool PreeditDone(XIC, XPointer client, XPointer) {
  X11InputMethod::RecordComposition(WindowOf(client), false);
  return True;
}

Bool PreeditIgnored(XIC, XPointer, XPointer) {
  return True;
}

// Preedit drawn by the input method's own window when it can, else by nobody; callbacks only
// to learn where compositions start and end.
unsigned long ChooseStyle(XIM method) {
  XIMStyles* styles = nullptr;
  // XGetIMValues returns null on success and otherwise the name of the argument that failed.
  if (XGetIMValues(method, XNQueryInputStyle, &styles, nullptr) != nullptr || !styles)
    return 0;
  // In order of preference: the first of these that the method supports is chosen, and 0 means it
  // supports none of them.
  const unsigned long wanted[] = {XIMPreeditCallbacks | XIMStatusNothing,
                                  XIMPreeditNothing | XIMStatusNothing,
                                  XIMPreeditNone | XIMStatusNone};
  unsigned long chosen = 0;
  for (unsigned long style : wanted) {
    for (unsigned short i = 0; i < styles->count_styles && chosen == 0; ++i) {
      if (styles->supported_styles[i] == style)
        chosen = style;
    }
  }
  XFree(styles);
  return chosen;
}

}  // namespace

// Held by pointer in the map, so the callback records keep their address when other windows are
// attached or detached.
struct X11InputMethod::Context {
  XIC context = nullptr;
  XICCallback start{};
  XICCallback done{};
  XICCallback draw{};
  XICCallback caret{};
};

X11InputMethod& X11InputMethod::Get() {
  static auto* method = new X11InputMethod();  // lives as long as the connection
  return *method;
}

void X11InputMethod::Open(_XDisplay* display) {
  if (tried_)
    return;
  // Set before opening, so a failure is not retried for each new window. Windows then have no
  // context, and their text comes from the plain key lookup.
  tried_ = true;
  XSetLocaleModifiers("");
  method_ = XOpenIM(display, nullptr, nullptr, nullptr);
  if (!method_)
    return;
  style_ = ChooseStyle(method_);
  // A method without a usable style is closed again, which leaves a null method_ as the one sign
  // that there is no input method.
  if (style_ == 0) {
    XCloseIM(method_);
    method_ = nullptr;
  }
}

long X11InputMethod::Attach(_XDisplay* display, unsigned long window, HWND handle) {
  Open(display);
  if (!method_)
    return 0;
  auto context = std::make_unique<Context>();
  XPointer client = reinterpret_cast<XPointer>(handle);
  context->start = {client, PreeditStart};
  context->done = {client, PreeditDone};
  // The callback style needs all four callbacks when the context is created, so drawing and caret
  // get one that does nothing.
  context->draw = {client, PreeditIgnored};
  context->caret = {client, PreeditIgnored};
  if (style_ & XIMPreeditCallbacks) {
    XVaNestedList preedit = XVaCreateNestedList(
        0, XNPreeditStartCallback, &context->start, XNPreeditDoneCallback, &context->done,
        XNPreeditDrawCallback, &context->draw, XNPreeditCaretCallback, &context->caret, nullptr);
    context->context = XCreateIC(method_, XNInputStyle, style_, XNClientWindow, window,
                                 XNFocusWindow, window, XNPreeditAttributes, preedit, nullptr);
    XFree(preedit);
  } else {
    context->context = XCreateIC(method_, XNInputStyle, style_, XNClientWindow, window,
                                 XNFocusWindow, window, nullptr);
  }
  if (!context->context)
    return 0;
  long events = 0;
  // These are the event kinds the method must see, and the caller has to add them to the window's
  // mask. The value may be 0 although a context was made.
  XGetICValues(context->context, XNFilterEvents, &events, nullptr);
  contexts_[window] = std::move(context);
  return events;
}

void X11InputMethod::Detach(unsigned long window) {
  auto found = contexts_.find(window);
  if (found == contexts_.end())
    return;
  // The map entry does not release the XIC itself, so it is destroyed before the entry is erased.
  XDestroyIC(found->second->context);
  contexts_.erase(found);
}

_XIC* X11InputMethod::ContextOf(unsigned long window) const {
  auto found = contexts_.find(window);
  return found == contexts_.end() ? nullptr : found->second->context;
}

void X11InputMethod::SetSpotLocation(unsigned long window, int x, int y) {
  XIC context = ContextOf(window);
  // Input-method servers place their candidates by the spot in the callback style too.
  if (!context || !(style_ & (XIMPreeditPosition | XIMPreeditCallbacks)))
    return;
  XPoint spot{static_cast<short>(x), static_cast<short>(y)};
  XVaNestedList preedit = XVaCreateNestedList(0, XNSpotLocation, &spot, nullptr);
  XSetICValues(context, XNPreeditAttributes, preedit, nullptr);
  XFree(preedit);
}

std::vector<std::pair<HWND, bool>> X11InputMethod::TakeCompositions() {
  std::vector<std::pair<HWND, bool>> taken;
  // The swap empties the shared list, so each recorded start or end is handed out once.
  taken.swap(compositions_);
  return taken;
}

void X11InputMethod::RecordComposition(HWND window, bool started) {
  Get().compositions_.emplace_back(window, started);
}

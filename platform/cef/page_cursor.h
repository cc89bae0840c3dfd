#pragma once

// The system cursor that stands for a page's CSS cursor: the hand for links, the text beam for
// text, the arrow for everything else (the only cursors the system has).

#include "platform/cef/cef_string.h"
#include "platform/win32/cursor_api.h"

namespace cef_engine {

// The bridge message that carries the pointed element's CSS cursor.
constexpr const char kCursorMessage[] = "CursorChanged";

HCURSOR CursorForCss(const CefString& css_cursor);

}  // namespace cef_engine

/*
 * Maps a CSS cursor name to a system cursor by exact match; an unknown or empty name gives the
 * arrow.
 */
#include "platform/cef/page_cursor.h"

#include <string>

namespace cef_engine {

HCURSOR CursorForCss(const CefString& css_cursor) {
  std::string name = css_cursor.ToString();
  if (name == "pointer")
    return LoadCursorW(nullptr, IDC_HAND);
  if (name == "text" || name == "vertical-text")
    return LoadCursorW(nullptr, IDC_IBEAM);
  return LoadCursorW(nullptr, IDC_ARROW);
}

}  // namespace cef_engine

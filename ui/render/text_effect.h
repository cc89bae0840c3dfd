#pragma once

// Draws a label's text as a path: outlined by pens whose colours run from one colour to another
// and filled with a colour or a gradient, optionally laid out run by run with extra spacing.
// Made by the render factory; UI thread only.

#include <string>

#include "base/weak_callback.h"
#include "platform/win32/window_api.h"

namespace Gdiplus {
class Font;
class Graphics;
class StringFormat;
}  // namespace Gdiplus

namespace ui {

class ITextEffect : public virtual tbase::SupportWeakCallback {
 public:
  virtual void SetTextGradient(DWORD color1,
                               DWORD color2,
                               float width_ratio,
                               float height_ratio) = 0;
  virtual void SetOutlineGradient(DWORD color1, DWORD color2, int width, bool gradient) = 0;
  // Above 0: the text is drawn run by run with that many extra pixels after each run.
  virtual void SetLayoutMode(int mode) = 0;
  virtual int GetLayoutMode() const = 0;
  // The status of the last GDI+ call.
  virtual int DrawText(const RECT& rect,
                       const std::wstring& text,
                       DWORD color,
                       Gdiplus::Graphics* graphics,
                       Gdiplus::Font* font,
                       Gdiplus::StringFormat* format) = 0;
};

}  // namespace ui

/*
 * Draws the bar from back to front: background, buttons, thumb, then the grip on the thumb. The
 * rectangles come from the last layout, and the state of a part picks its image, with other images
 * as fallback when that one cannot be drawn.
 */
#include <cwchar>

#include "ui/controls/scroll_bar.h"
#include "ui/framework/rect_geometry.h"

namespace ui {

namespace {

// The image's target is given relative to the bar: a thumb at {300, 58, 316, 142} in a bar that
// starts at 300, 0 gives '0,58,16,142'. Four numbers of at most 11 characters and 28 fixed ones
// make 72, which fits the buffer.
std::wstring DestText(const RECT& part, const RECT& bar) {
  wchar_t text[96];
  std::swprintf(text, 96, L"destscale='false' dest='%d,%d,%d,%d'",
                static_cast<int>(part.left - bar.left), static_cast<int>(part.top - bar.top),
                static_cast<int>(part.right - bar.left), static_cast<int>(part.bottom - bar.top));
  return text;
}

// Matches the all-zero rectangle that the layout stores when there is no room for a thumb, not
// just any rectangle without area.
bool IsEmpty(const RECT& rect) {
  return rect.left == 0 && rect.top == 0 && rect.right == 0 && rect.bottom == 0;
}

}  // namespace

bool ScrollBar::DrawPart(IRenderContext* context,
                         StateImage& images,
                         ControlStateType state,
                         const RECT& rect) {
  return DrawImage(context, images[state], DestText(rect, GetPos()));
}

// A part falls back to its hot image, then to its normal one, when the state's image is unset.
void ScrollBar::PaintPart(IRenderContext* context,
                          StateImage& images,
                          ControlStateType state,
                          const RECT& rect,
                          bool normal_looks_hot) {
  if (state == kControlStateDisabled && DrawPart(context, images, kControlStateDisabled, rect))
    return;
  if (state == kControlStatePushed && DrawPart(context, images, kControlStatePushed, rect))
    return;
  // A disabled part meets none of these conditions, so without a disabled image it goes straight
  // to the normal one.
  bool hot = state == kControlStatePushed || state == kControlStateHot ||
             (state == kControlStateNormal && normal_looks_hot);
  if (hot && DrawPart(context, images, kControlStateHot, rect))
    return;
  DrawPart(context, images, kControlStateNormal, rect);
}

void ScrollBar::PaintGrip(IRenderContext* context) {
  RECT grip = thumb_rect_;
  if (horizontal_) {
    int height = GetFixedHeight();
    // The grip is a square as wide as the bar, centred on the thumb: for a thumb from 58 to 142
    // and a width of 16 it runs from 92 to 108.
    grip.left = (thumb_rect_.left + thumb_rect_.right) / 2 - height / 2;
    grip.right = grip.left + height;
  } else {
    int width = GetFixedWidth();
    grip.top = (thumb_rect_.top + thumb_rect_.bottom) / 2 - width / 2;
    grip.bottom = grip.top + width;
  }
  // The grip uses the thumb's state, so both change their look together.
  PaintPart(context, rail_images_, thumb_state_, grip, false);
}

void ScrollBar::Paint(IRenderContext* context, const RECT& paint_rect) {
  RECT overlap;
  if (!context || !IntersectedRect(paint_rect, GetPos(), overlap))
    return;
  background_images_.Paint(context, state_);
  // While the thumb is dragged the idle buttons look hot.
  bool thumb_pushed = thumb_state_ == kControlStatePushed;
  if (show_button1_)
    PaintPart(context, button1_images_, button1_state_, button1_rect_, thumb_pushed);
  if (show_button2_)
    PaintPart(context, button2_images_, button2_state_, button2_rect_, thumb_pushed);
  if (IsEmpty(thumb_rect_))
    return;
  thumb_images_.Paint(context, thumb_state_, DestText(thumb_rect_, GetPos()));
  PaintGrip(context);
}

}  // namespace ui

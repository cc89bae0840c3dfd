/*
 * Paints the visible items shifted by the scroll position, then the bars over them, and decides
 * which items hold cached images. Both parts move the view rectangle into content coordinates, by
 * the scroll position plus the offset of a running slide, to match it with the items there.
 * Floating items do not scroll and are left out of the shift.
 */
#include "ui/controls/scroll_bar.h"
#include "ui/controls/scrollable_box.h"
#include "ui/framework/rect_geometry.h"
#include "ui/render/render_context.h"

namespace ui {

namespace {

// Items this far beyond the view keep their images, so that a short scroll loads none.
constexpr int kImageBandMargin = 730;

// The first painting box of the process settles the images of its items once.
bool first_paint_pending = true;

}  // namespace

void ScrollableBox::RefreshCachedImages(bool forward) {
  SIZE scroll = GetScrollPos();
  RECT band = MovedRect(GetPos(), scroll.cx + render_offset_.x, scroll.cy + render_offset_.y);
  // For a box from 0 to 400 at position 1000 with no slide, the band runs from 270 to 2130.
  band.top -= kImageBandMargin;
  band.bottom += kImageBandMargin;
  for (size_t step = 0; step < items_.size(); ++step) {
    Control* item = items_[forward ? step : items_.size() - 1 - step];
    if (!item->IsVisible() || item->IsFloat())
      continue;
    RECT overlap;
    if (IntersectedRect(band, item->GetPos(), overlap))
      item->AttachCachedImages();
    else
      item->DetachImages();
  }
}

void ScrollableBox::PaintChildren(IRenderContext* context, const RECT& paint_rect) {
  RECT overlap;
  if (!context || !IntersectedRect(paint_rect, GetPos(), overlap))
    return;
  if (first_paint_pending) {
    first_paint_pending = false;
    RefreshCachedImages();
  }
  SIZE scroll = GetScrollPos();
  RECT padded = GetPaddingPos();
  RECT content_rect = MovedRect(padded, scroll.cx + render_offset_.x, scroll.cy + render_offset_.y);
  for (Control* item : items_) {
    if (!item->IsVisible())
      continue;
    if (item->IsFloat()) {
      item->PaintBlended(context, paint_rect);
      continue;
    }
    // Set before the origin moves, as padded is in unscrolled coordinates. It lives for one item
    // only, so a floating item next in the list is not clipped by it.
    AutoClip clip(context, padded, clip_);
    POINT old_origin = context->OffsetWindowOrg({scroll.cx, scroll.cy});
    item->PaintBlended(context, content_rect);
    context->SetWindowOrg(old_origin);
  }
  for (ScrollBar* bar : {horizontal_bar_.get(), vertical_bar_.get()}) {
    if (bar && bar->IsVisible())
      bar->PaintBlended(context, paint_rect);
  }
}

}  // namespace ui

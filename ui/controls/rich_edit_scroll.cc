/*
 * Lays out a rich edit and scrolls its text. SetPos works out the inner rectangle, hands the text
 * its share, settles whether the vertical bar is needed and then places bars and items.
 * SetScrollPos moves the bars first and then tells the text engine, while the paging methods just
 * send a message and leave the position to the engine. A bar takes up room when its range is not
 * zero.
 */
#include <algorithm>

#include "ui/controls/rich_edit.h"
#include "ui/controls/scroll_bar.h"
#include "ui/controls/txt_win_host.h"
#include "ui/framework/layout.h"
#include "ui/framework/rect_geometry.h"

namespace ui {

namespace {

bool HasRange(const ScrollBar* bar) {
  return bar && bar->GetScrollRange() != 0;
}

// The scroll messages carry the request in the low word and the position in the high word: 300
// becomes 0x012C0004.
WPARAM ThumbPosition(int64_t position) {
  auto low = static_cast<uint16_t>(position & 0xFFFF);
  return static_cast<WPARAM>(SB_THUMBPOSITION) | (static_cast<WPARAM>(low) << 16);
}

// Moves the bar to the position clamped to its range; true when it was elsewhere.
bool MoveBar(ScrollBar* bar, int64_t position) {
  if (!HasRange(bar) || bar->GetScrollPos() == position)
    return false;
  bar->SetScrollPos(std::clamp<int64_t>(position, 0, bar->GetScrollRange()));
  bar->SetPos(bar->GetPos());
  return true;
}

}  // namespace

SIZE RichEdit::NaturalSize(int width, int height) const {
  if (!host_)
    return {0, 0};
  SIZEL extent = {-1, -1};
  // Both sizes go in as limits and come back as the measured size, so a width with height 0 asks
  // how tall the text gets when wrapped at that width.
  LONG natural_width = std::max(width, 0);
  LONG natural_height = std::max(height, 0);
  host_->GetTextServices()->TxGetNaturalSize(DVASPECT_CONTENT, GetWindowDC(), nullptr, nullptr,
                                             TXTNS_FITTOCONTENT, &extent, &natural_width,
                                             &natural_height);
  return {natural_width, natural_height};
}

RECT RichEdit::InnerRect(bool* vertical_bar) const {
  RECT padding = layout_->GetPadding();
  RECT inner = ShrunkRect(position_, padding);
  ScrollBar* vertical = GetVerticalScrollBar();
  ScrollBar* horizontal = GetHorizontalScrollBar();
  if (vertical_bar)
    *vertical_bar = HasRange(vertical);
  if (HasRange(vertical))
    inner.right -= vertical->GetFixedWidth();
  if (HasRange(horizontal))
    inner.bottom -= horizontal->GetFixedHeight();
  return inner;
}

void RichEdit::SetPos(RECT rect) {
  Control::SetPos(rect);
  // Recorded before SetClientRect, because the bar's range may change while the host takes the new
  // rectangle, and the fix-up must know whether this width already left room for the bar.
  bool bar_counted = false;
  RECT inner = InnerRect(&bar_counted);
  if (host_) {
    RECT text_rect = ShrunkRect(inner, text_padding_);
    host_->SetClientRect(text_rect);
    FixUpVerticalBar(text_rect, bar_counted);
  }
  PlaceChildren(inner);
}

// A bar that came for a text that would fit without it goes again, once the text fits.
void RichEdit::FixUpVerticalBar(const RECT& text_rect, bool bar_counted) {
  ScrollBar* bar = GetVerticalScrollBar();
  // Goes on when the bar took up width and has either lost its range since or has a fix-up
  // pending.
  if (!bar_counted || !bar || (HasRange(bar) && !bar_fix_up_))
    return;
  int width = text_rect.right - text_rect.left + bar->GetFixedWidth();
  // Measured at the width without the bar, e.g. 184 + 16 = 200. If the text is still too tall
  // there, the bar is needed, and the flag makes later layouts and paints check again.
  if (text_rect.bottom - text_rect.top < NaturalSize(width, 0).cy) {
    bar->SetScrollPos(0);
    bar_fix_up_ = true;
    return;
  }
  if (!bar_fix_up_)
    return;
  ResetBar(bar);
  bar_fix_up_ = false;
}

void RichEdit::PlaceChildren(const RECT& inner) {
  ScrollBar* vertical = GetVerticalScrollBar();
  ScrollBar* horizontal = GetHorizontalScrollBar();
  if (HasRange(vertical))
    vertical->SetPos(
        {inner.right, inner.top, inner.right + vertical->GetFixedWidth(), inner.bottom});
  if (HasRange(horizontal)) {
    horizontal->SetPos(
        {inner.left, inner.bottom, inner.right, inner.bottom + horizontal->GetFixedHeight()});
  }
  for (Control* item : items_) {
    if (!item->IsVisible())
      continue;
    if (item->IsFloat())
      Layout::SetFloatPos(item, GetPos());
    else
      item->SetPos(inner);
  }
}

void RichEdit::SetScrollPos(SIZE position) {
  ScrollBar* vertical = GetVerticalScrollBar();
  ScrollBar* horizontal = GetHorizontalScrollBar();
  int64_t old_vertical = vertical ? vertical->GetScrollPos() : 0;
  bool vertical_moved = MoveBar(vertical, position.cy);
  bool horizontal_moved = MoveBar(horizontal, position.cx);
  if (vertical_moved) {
    // The engine of a plain text may stop short of where the bar went; the bar stays there.
    bool keep = host_ && !rich_ && HasRange(vertical);
    // Read back after clamping: a request of 500 on a range of 400 is sent as 400. If the engine
    // of a plain text then leaves the bar at 392 on a downward move, it is put at 400 again.
    int64_t wanted = vertical->GetScrollPos();
    TxSendMessage(WM_VSCROLL, ThumbPosition(wanted), 0, nullptr);
    if (keep && wanted > old_vertical && vertical->GetScrollPos() < wanted)
      MoveBar(vertical, wanted);
  }
  if (horizontal_moved)
    TxSendMessage(WM_HSCROLL, ThumbPosition(horizontal->GetScrollPos()), 0, nullptr);
}

void RichEdit::PageUp() {
  TxSendMessage(WM_VSCROLL, SB_PAGEUP, 0, nullptr);
}

void RichEdit::PageDown() {
  TxSendMessage(WM_VSCROLL, SB_PAGEDOWN, 0, nullptr);
}

void RichEdit::HomeUp() {
  TxSendMessage(WM_VSCROLL, SB_TOP, 0, nullptr);
}

// The horizontal codes have the same values as the vertical ones: SB_PAGEUP equals SB_PAGELEFT,
// SB_TOP equals SB_LEFT and SB_BOTTOM equals SB_RIGHT, so the vertical names work with WM_HSCROLL.
void RichEdit::PageLeft() {
  TxSendMessage(WM_HSCROLL, SB_PAGEUP, 0, nullptr);
}

void RichEdit::PageRight() {
  TxSendMessage(WM_HSCROLL, SB_PAGEDOWN, 0, nullptr);
}

void RichEdit::HomeLeft() {
  TxSendMessage(WM_HSCROLL, SB_TOP, 0, nullptr);
}

void RichEdit::EndRight() {
  TxSendMessage(WM_HSCROLL, SB_BOTTOM, 0, nullptr);
}

}  // namespace ui

/*
 * Draws a rich edit. Paint lays the text over the base control, PaintStateImages adds the prompt
 * of an empty edit, and PaintChildren puts the caret, the items and the bars on top. Paint and
 * PaintChildren leave at once without a context or when the paint rectangle misses the control.
 * Paint also follows up a bar fix-up left pending by the layout code.
 */
#include "ui/controls/rich_edit.h"
#include "ui/controls/scroll_bar.h"
#include "ui/controls/txt_win_host.h"
#include "ui/core/global_manager.h"
#include "ui/framework/rect_geometry.h"
#include "ui/render/render_context.h"
#include "ui/render/render_context_gdiplus.h"

namespace ui {

namespace {

constexpr DWORD kDefaultCaretColor = 0xFF000000;
constexpr BYTE kOpaque = 255;

}  // namespace

void RichEdit::Paint(IRenderContext* context, const RECT& paint_rect) {
  RECT overlap;
  if (!context || !IntersectedRect(paint_rect, position_, overlap))
    return;
  Control::Paint(context, paint_rect);
  if (!host_)
    return;
  RECT bounds;
  host_->GetControlRect(&bounds);
  // TxDraw takes the update rectangle through a pointer to non-const, so it gets a copy.
  RECT update = paint_rect;
  host_->GetTextServices()->TxDraw(DVASPECT_CONTENT, 0, nullptr, nullptr, context->GetDC(), nullptr,
                                   &bounds, nullptr, &update, nullptr, 0, TXTVIEW_ACTIVE);
  ScrollBar* bar = GetVerticalScrollBar();
  if (!bar_fix_up_ || !bar)
    return;
  RECT text_rect = host_->GetClientRect();
  // The width the text would have without the bar: 184 pixels of text beside a 16 pixel bar give
  // 200. If the text at that width is no taller than the control, a new layout can drop the bar.
  int width = text_rect.right - text_rect.left + bar->GetFixedWidth();
  if (NaturalSize(width, 0).cy <= position_.bottom - position_.top)
    Arrange();
}

void RichEdit::PaintStateImages(IRenderContext* context) {
  if (read_only_)
    return;
  if (focused_)
    DrawImage(context, focused_image_);
  else
    Control::PaintStateImages(context);
  PaintPromptText(context);
}

void RichEdit::PaintPromptText(IRenderContext* context) {
  if (!host_ || TextLength() != 0)
    return;
  std::wstring prompt = GetPromptText();
  if (prompt.empty() || prompt_colour_.empty())
    return;
  RECT rect;
  host_->GetControlRect(&rect);
  context->DrawText(rect, prompt, GlobalManager::GetTextColor(prompt_colour_), font_id_, DT_NOCLIP,
                    kOpaque);
}

void RichEdit::PaintCaret(IRenderContext* context) {
  if (!caret_phase_ || composing_)
    return;
  DWORD colour =
      caret_colour_.empty() ? kDefaultCaretColor : GlobalManager::GetTextColor(caret_colour_);
  // Left equals right, so the rectangle has no width of its own; the thickness comes from
  // caret_size_.cx.
  RECT line = {caret_position_.x, caret_position_.y, caret_position_.x,
               caret_position_.y + caret_size_.cy};
  context->DrawLine(line, caret_size_.cx, colour);
}

void RichEdit::PaintChildren(IRenderContext* context, const RECT& paint_rect) {
  RECT overlap;
  if (!context || !IntersectedRect(paint_rect, position_, overlap))
    return;
  PaintCaret(context);
  RECT inner = InnerRect();
  for (Control* item : items_) {
    if (!item->IsVisible() || !IntersectedRect(paint_rect, item->GetPos(), overlap))
      continue;
    // Floating items may paint over the padding and the bar strips, the others stay within the
    // inner rectangle. The clip belongs to one pass of the loop, so it does not carry over to the
    // next item or to the bars.
    AutoClip clip(context, item->IsFloat() ? position_ : inner, clip_);
    item->PaintBlended(context, paint_rect);
  }
  for (ScrollBar* bar : {GetHorizontalScrollBar(), GetVerticalScrollBar()}) {
    if (bar && bar->IsVisible() && IntersectedRect(paint_rect, bar->GetPos(), overlap))
      bar->PaintBlended(context, paint_rect);
  }
}

void RichEdit::ClearImageCache() {
  ScrollableBox::ClearImageCache();
  focused_image_.ClearCache();
}

}  // namespace ui

/*
 * Turns a paint request into pixels: the control tree is sized and arranged, drawn into an
 * off-screen render context, then copied or blended onto the screen. Paint drives the sequence.
 * The arrange_needed_ flag lets it into ArrangeTree, which calls OnInitLayout once for the first
 * layout. That call can start a fade, whose steps change layered_alpha_ and ask for another paint,
 * and Present applies the value. Layered windows take extra steps, since their pixels carry alpha
 * that has to be cleared before drawing and restored after it.
 */
#include <algorithm>

#include "platform/gdi/window_paint_api.h"
#include "platform/win32/monitor_api.h"
#include "platform/win32/top_level_window_api.h"
#include "platform/win32/window_geometry_api.h"
#include "ui/core/windows_version.h"
#include "ui/framework/animation_manager.h"
#include "ui/framework/box.h"
#include "ui/framework/control.h"
#include "ui/framework/layout.h"
#include "ui/framework/rect_geometry.h"
#include "ui/framework/window.h"
#include "ui/render/render_context.h"

namespace ui {

namespace {

// Large enough to act as no limit, so the root reports the size it wants.
constexpr int kMeasureLimit = 99999;

int Width(const RECT& rect) {
  return rect.right - rect.left;
}

int Height(const RECT& rect) {
  return rect.bottom - rect.top;
}

bool AnyPositive(const RECT& rect) {
  return rect.left > 0 || rect.top > 0 || rect.right > 0 || rect.bottom > 0;
}

// The rectangle holds four border thicknesses, not two corners, so adding to every side widens the
// border: {14, 14, 14, 14} by 1 gives {15, 15, 15, 15}.
RECT Grown(RECT rect, int by) {
  return {rect.left + by, rect.top + by, rect.right + by, rect.bottom + by};
}

// The inner area of a root box: its padding box, or its whole position when it is no box.
RECT PaddingArea(const Control* root) {
  auto* box = dynamic_cast<const Box*>(root);
  return box ? box->GetPaddingPos() : root->GetPos(true);
}

RECT LayoutPadding(const Control* root) {
  auto* box = dynamic_cast<const Box*>(root);
  return box && box->GetLayout() ? box->GetLayout()->GetPadding() : RECT{0, 0, 0, 0};
}

// The BeginPaint and EndPaint pair empties the update region. Without it Windows would keep
// sending WM_PAINT for a window that draws nothing.
void ValidateWithoutPainting(HWND window) {
  PAINTSTRUCT paint{};
  BeginPaint(window, &paint);
  EndPaint(window, &paint);
}

}  // namespace

void Window::Paint() {
  // Without a system window there is nothing to paint into.
  if (!hwnd_)
    return;
  if (IsIconic(hwnd_) || !root_) {
    ValidateWithoutPainting(hwnd_);
    return;
  }
  // Has to come before the rectangles below are read: fitting resizes the window, so sizes read
  // earlier would be stale.
  if (arrange_needed_ && root_->IsArranged() && HasAutoDimension(*root_))
    FitWindowToRoot();
  RECT paint_rect{};
  // A pending first layout goes on even with an empty update region, otherwise OnInitLayout would
  // wait for something to be invalidated.
  if (!GetUpdateRect(hwnd_, &paint_rect, FALSE) && !first_layout_pending_)
    return;
  RECT client{};
  RECT window_rect{};
  GetClientRect(hwnd_, &client);
  GetWindowRect(hwnd_, &window_rect);
  if (layered_)
    WidenOverScreenEdges(window_rect, client, paint_rect);
  PAINTSTRUCT paint{};
  // The update region is emptied here, before arranging, so whatever arranging invalidates stays
  // queued for the next paint.
  HDC window_dc = BeginPaint(hwnd_, &paint);
  std::weak_ptr<tbase::WeakFlag> alive = GetWeakFlag();
  if (arrange_needed_)
    ArrangeTree(client);
  // Once the flag has expired this object is gone, and no member may be read.
  if (alive.expired())
    return;
  if (!root_ || !render_context_) {
    EndPaint(hwnd_, &paint);
    return;
  }
  // When Resize returns true the whole client area is redrawn, not just the part that was invalid.
  if (render_context_->Resize(Width(client), Height(client), true)) {
    render_context_->SetRenderTransparent(!shadow_.IsAttached());
    paint_rect = client;
  }
  if (layered_)
    render_context_->ClearAlpha(paint_rect, 0);
  AutoClip clip(render_context_.get(), paint_rect);
  root_->Paint(render_context_.get(), paint_rect);
  root_->PaintChildren(render_context_.get(), paint_rect);
  if (layered_)
    RestorePaintedAlpha(paint_rect, window_rect);
  Present(window_dc, paint_rect, window_rect, client);
  EndPaint(hwnd_, &paint);
}

void Window::FitWindowToRoot() {
  SIZE measured = root_->MeasureSize({kMeasureLimit, kMeasureLimit});
  // The maximum is applied last and so wins over a larger minimum; a negative maximum means none.
  // Measured 500 with minimum 200 and maximum 400 gives 400.
  int width = std::max<int>(measured.cx, root_->GetMinWidth());
  if (root_->GetMaxWidth() >= 0)
    width = std::min(width, root_->GetMaxWidth());
  int height = std::max<int>(measured.cy, root_->GetMinHeight());
  if (root_->GetMaxHeight() >= 0)
    height = std::min(height, root_->GetMaxHeight());
  RECT window_rect{};
  GetWindowRect(hwnd_, &window_rect);
  MoveWindow(hwnd_, window_rect.left, window_rect.top, width, height, TRUE);
}

// A layered window hanging over an edge of the virtual screen paints up to its own edge there,
// so that what the screen cut off is whole when the window comes back.
void Window::WidenOverScreenEdges(const RECT& window_rect,
                                  const RECT& client,
                                  RECT& paint_rect) const {
  int screen_x = GetSystemMetrics(SM_XVIRTUALSCREEN);
  int screen_y = GetSystemMetrics(SM_YVIRTUALSCREEN);
  int screen_width = GetSystemMetrics(SM_CXVIRTUALSCREEN);
  int screen_height = GetSystemMetrics(SM_CYVIRTUALSCREEN);
  // With the screen starting at 0 and the window at -50, an update rectangle starting at 50 begins
  // exactly at the screen edge (-50 + 50 = 0), so it is extended to the client's left edge.
  if (window_rect.left < screen_x && window_rect.left + paint_rect.left == screen_x)
    paint_rect.left = client.left;
  if (window_rect.top < screen_y && window_rect.top + paint_rect.top == screen_y)
    paint_rect.top = client.top;
  if (window_rect.right > screen_width &&
      window_rect.left + paint_rect.right == screen_x + screen_width) {
    paint_rect.right = client.right;
  }
  if (window_rect.bottom > screen_height &&
      window_rect.top + paint_rect.bottom == screen_y + screen_height) {
    paint_rect.bottom = client.bottom;
  }
}

void Window::ArrangeTree(const RECT& client) {
  // Cleared before the work, so a request raised while arranging survives for the next paint.
  arrange_needed_ = false;
  std::weak_ptr<tbase::WeakFlag> alive = GetWeakFlag();
  if (!IsEmptyArea(client) && root_) {
    if (root_->IsArranged()) {
      root_->SetPos(client);
    } else {
      // The search starts again from the root after each SetPos, because the call may change the
      // tree or replace the root. The loop ends only when no control is found, so it relies on
      // SetPos taking a control out of the search.
      while (Control* next = root_ ? root_->FindControl(FindControlFromUpdate, nullptr,
                                                        kFindVisible | kFindMeFirst)
                                   : nullptr) {
        next->SetPos(next->GetPos(true));
        if (alive.expired())
          return;
      }
    }
  }
  if (alive.expired() || !first_layout_pending_)
    return;
  // Cleared before the call, so that a nested paint cannot run OnInitLayout a second time.
  first_layout_pending_ = false;
  OnInitLayout();
}

// GDI leaves the alpha of what it drew at zero; the opaque part of the window gets it back.
void Window::RestorePaintedAlpha(const RECT& paint_rect, const RECT& window_rect) {
  // The first case that applies decides the area: an attached shadow, then a corner setting, then
  // a dialog box size. If none applies, the alpha stays as drawn.
  RECT area{};
  if (shadow_.IsAttached()) {
    if (IntersectedRect(paint_rect, PaddingArea(root_), area))
      render_context_->RestoreAlpha(area, Grown(LayoutPadding(root_), 1), 0);
    return;
  }
  if (AnyPositive(alpha_fix_corner_)) {
    RECT inner = ShrunkRect(PaddingArea(root_), alpha_fix_corner_);
    if (IntersectedRect(paint_rect, inner, area))
      render_context_->RestoreAlpha(area, RECT{0, 0, 0, 0}, 0);
    return;
  }
  if (previous_init_size_.cx > 0 && previous_init_size_.cy > 0)
    render_context_->RestoreAlpha(CentredDialogBox(window_rect), RECT{0, 0, 0, 0}, 0);
}

// A dialog covering its owner shows a box of its skin's size in the middle.
RECT Window::CentredDialogBox(const RECT& window_rect) const {
  // The result is relative to the window, not the screen. An 800x600 window with a 400x300 box and
  // no edging gives {200, 150, 600, 450}.
  int half_width = Width(window_rect) / 2;
  int half_height = Height(window_rect) / 2;
  int box_half_width = previous_init_size_.cx / 2;
  int box_half_height = previous_init_size_.cy / 2;
  return {half_width - box_half_width + edging_.left, half_height - box_half_height + edging_.top,
          half_width + box_half_width - edging_.right,
          half_height + box_half_height - edging_.bottom};
}

void Window::Present(HDC window_dc,
                     const RECT& paint_rect,
                     const RECT& window_rect,
                     const RECT& client) {
  if (!layered_) {
    ::BitBlt(window_dc, paint_rect.left, paint_rect.top, Width(paint_rect), Height(paint_rect),
             render_context_->GetDC(), paint_rect.left, paint_rect.top, SRCCOPY);
    return;
  }
  POINT position = {window_rect.left, window_rect.top};
  SIZE size = {Width(client), Height(client)};
  POINT source = {0, 0};
  // The window-wide alpha multiplies each pixel's own alpha, so a fade needs no change to the
  // drawn pixels.
  BLENDFUNCTION blend = {AC_SRC_OVER, 0, static_cast<BYTE>(layered_alpha_), AC_SRC_ALPHA};
  UpdateLayeredWindow(hwnd_, nullptr, &position, &size, render_context_->GetDC(), &source, 0,
                      &blend, ULW_ALPHA);
}

void Window::OnInitLayout() {
  if (!IsWindowsVersionOrLater(0) || !root_)
    return;
  AnimationPlayer* player = root_->GetAnimationManager().SetFadeAlpha(true);
  if (!player)
    return;
  // The window's own alpha fades, so the tree itself paints opaque.
  root_->SetAlpha(255);
  // The fade starts from fully transparent, so the Present that follows in this same paint shows
  // nothing yet on a layered window.
  layered_alpha_ = 0;
  player->SetStepCallback(ToWeakCallback([this](int alpha) { OnFadeAlpha(alpha); }));
  root_->SetFadeVisible(true);
}

void Window::OnFadeAlpha(int alpha) {
  if (!root_)
    return;
  layered_alpha_ = alpha;
  // Without an invalid area Paint would return before reaching Present, and the new alpha would
  // not show.
  InvalidateClientRect(root_->GetPos(true));
  if (layered_)
    PostWindowMessage(WM_PAINT, 0, 0);
}

}  // namespace ui

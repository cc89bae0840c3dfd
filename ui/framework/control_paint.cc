/*
 * Paints a control and plays its animated background image. PaintBlended picks one of three routes
 * by alpha_ and use_cache_; they share Paint, which lays colours, images, text and border over
 * each other, and the two cached routes render into cache_context_ while cache_dirty_ is set, then
 * blend the result. DrawImage starts an animated background, and from then on a repeating timer
 * calls GifFrameStep, which moves the current frame and invalidates. When CanPlayFrames no longer
 * allows it, OnGifPlayEnd stops play and tells the attached handlers.
 */
#include <memory>

#include "ui/core/global_manager.h"
#include "ui/core/image_info.h"
#include "ui/framework/control.h"
#include "ui/framework/rect_geometry.h"
#include "ui/framework/timer_manager.h"
#include "ui/render/render_context.h"
#include "ui/render/render_factory.h"

namespace ui {

namespace {

constexpr int kOpaque = 255;

// Alpha is the top byte: 0x80FF0000 gives 0x80, below 0xFF, so it is translucent.
bool IsTranslucentColor(DWORD argb) {
  return (argb >> 24) < 0xFF;
}

int Width(const RECT& rect) {
  return rect.right - rect.left;
}

int Height(const RECT& rect) {
  return rect.bottom - rect.top;
}

// The delay of a frame, 0 for a frame the image has no delay for.
int FrameWait(const ImageInfo& info, int frame) {
  if (frame < 0 || frame >= static_cast<int>(info.frame_delays.size()))
    return 0;
  return FrameDelayMilliseconds(info.frame_delays[frame]);
}

}  // namespace

// Leaves blend as the part of the control to be drawn. Alpha is tested before use_cache_, so a
// translucent control with a cache still goes through PaintTranslucent, children included.
void Control::PaintBlended(IRenderContext* context, const RECT& paint_rect) {
  RECT blend;
  if (!context || alpha_ == 0 || !IntersectedRect(paint_rect, position_, blend))
    return;
  if (alpha_ < kOpaque) {
    PaintTranslucent(context, paint_rect, blend);
    return;
  }
  if (use_cache_) {
    PaintFromCache(context, paint_rect, blend);
    return;
  }
  PaintDirect(context, paint_rect);
}

void Control::PaintTranslucent(IRenderContext* context, const RECT& paint_rect, const RECT& blend) {
  IRenderContext* cache = SizedCacheContext();
  if (!cache)
    return;
  if (cache_dirty_)
    RenderIntoCache(context, cache, paint_rect, true);
  BlendCache(context, cache, blend, alpha_);
  // Rendered afresh each time, so that the children fade with the control.
  cache_context_.reset();
}

void Control::PaintFromCache(IRenderContext* context, const RECT& paint_rect, const RECT& blend) {
  IRenderContext* cache = SizedCacheContext();
  if (!cache)
    return;
  if (cache_dirty_)
    RenderIntoCache(context, cache, paint_rect, false);
  BlendCache(context, cache, blend, kOpaque);
  // The cache holds the control without its children, so they are drawn over it on each paint.
  PaintChildren(context, paint_rect);
}

void Control::PaintDirect(IRenderContext* context, const RECT& paint_rect) {
  // The clips are set before the origin moves, so render_offset_ shifts the content under a clip
  // that stays at the control's own place. The old origin is put back for whatever is drawn next.
  AutoClip clip(context, position_, clip_);
  AutoClip round_clip(context, position_, border_round_.cx, border_round_.cy, HasRoundClip());
  POINT old_origin = context->OffsetWindowOrg(render_offset_);
  Paint(context, paint_rect);
  PaintChildren(context, paint_rect);
  context->SetWindowOrg(old_origin);
}

IRenderContext* Control::SizedCacheContext() {
  IRenderContext* cache = GetCacheContext();
  if (!cache)
    return nullptr;
  // After PaintTranslucent drops its context the dirty flag is already false, so rendering into
  // the new one depends on Resize returning true, unless something else set the flag.
  if (cache->Resize(Width(position_), Height(position_), true))
    cache_dirty_ = true;
  return cache;
}

void Control::RenderIntoCache(IRenderContext* context,
                              IRenderContext* cache,
                              const RECT& paint_rect,
                              bool with_children) {
  // Pixels of the last rendering would otherwise show through translucent parts.
  cache->Clear();
  RECT whole = {0, 0, Width(position_), Height(position_)};
  {
    AutoClip clip(cache, whole, clip_);
    AutoClip round_clip(cache, whole, border_round_.cx, border_round_.cy, HasRoundClip());
    bool old_transparent = context->SetRenderTransparent(true);
    // Painting uses window coordinates while the cache starts at zero: for a control at (100, 50)
    // with no render offset, the origin moves by (100, 50) and the control's corner lands on pixel
    // (0, 0).
    POINT old_origin = cache->OffsetWindowOrg(
        {position_.left + render_offset_.x, position_.top + render_offset_.y});
    // The whole control is painted, not just paint_rect, since a kept cache serves later paints of
    // other parts.
    Paint(cache, position_);
    if (with_children)
      PaintChildren(cache, paint_rect);
    cache->SetWindowOrg(old_origin);
    context->SetRenderTransparent(old_transparent);
  }
  cache_dirty_ = false;
}

// Copies at the same size. With position_.left at 100 and blend.left at 130, the source starts at
// column 30 of the cache.
void Control::BlendCache(IRenderContext* context,
                         IRenderContext* cache,
                         const RECT& blend,
                         int alpha) {
  context->AlphaBlend(blend.left, blend.top, Width(blend), Height(blend), cache->GetDC(),
                      blend.left - position_.left, blend.top - position_.top, Width(blend),
                      Height(blend), static_cast<BYTE>(alpha));
}

IRenderContext* Control::GetCacheContext() {
  if (cache_context_)
    return cache_context_.get();
  IRenderFactory* factory = GlobalManager::GetRenderFactory();
  if (factory)
    cache_context_ = factory->CreateRenderContext();
  return cache_context_.get();
}

void Control::Paint(IRenderContext* context, const RECT& paint_rect) {
  // Sets the member paint_rect_, which the layers below read, so it must come first.
  if (!context || !IntersectedRect(paint_rect, position_, paint_rect_))
    return;
  PaintBkColor(context);
  PaintBkImage(context);
  PaintStateColors(context);
  PaintStateImages(context);
  PaintText(context);
  PaintBorder(context);
}

void Control::PaintChildren(IRenderContext* /*context*/, const RECT& /*paint_rect*/) {}

void Control::PaintBkColor(IRenderContext* context) {
  if (background_colour_.empty())
    return;
  DWORD color = GlobalManager::GetTextColor(background_colour_);
  if (color == 0)
    return;
  const RECT& area = IsTranslucentColor(color) ? position_ : paint_rect_;
  context->DrawColor(area, color, kOpaque);
}

void Control::PaintBkImage(IRenderContext* context) {
  DrawImage(context, background_image_);
}

void Control::PaintStateColors(IRenderContext* context) {
  state_colours_.Paint(context, paint_rect_, state_);
}

void Control::PaintStateImages(IRenderContext* context) {
  state_images_.PaintStateImage(context, kStateImageBk, state_);
  state_images_.PaintStateImage(context, kStateImageFore, state_);
}

void Control::PaintText(IRenderContext* /*context*/) {}

void Control::PaintBorder(IRenderContext* context) {
  if (border_colour_.empty())
    return;
  DWORD color = GlobalManager::GetTextColor(border_colour_);
  if (color == 0)
    return;
  const RECT& sides = side_border_sizes_;
  // One side above zero is enough to switch off the uniform border.
  if (sides.left > 0 || sides.top > 0 || sides.right > 0 || sides.bottom > 0) {
    PaintSideBorders(context, color);
    return;
  }
  if (border_size_ >= 1)
    PaintUniformBorder(context, color);
}

void Control::PaintSideBorders(IRenderContext* context, DWORD color) {
  const RECT& p = position_;
  const RECT& sides = side_border_sizes_;
  // A one-pixel line would reach one pixel past the far end.
  auto short_by = [](int size) { return size == 1 ? 1 : 0; };
  if (int s = sides.left; s > 0) {
    int x = p.left + s / 2;
    context->DrawLine({x, p.top, x, p.bottom - short_by(s)}, s, color);
  }
  if (int s = sides.top; s > 0) {
    int y = p.top + s / 2;
    context->DrawLine({p.left, y, p.right - short_by(s), y}, s, color);
  }
  if (int s = sides.right; s > 0) {
    // With p.right at 100 and a size of 3, x is 98 and the centred pen covers 97 to 99, the last
    // columns inside; a size of 1 gives 99.
    int x = p.right - (s + 1) / 2;
    context->DrawLine({x, p.top, x, p.bottom - short_by(s)}, s, color);
  }
  if (int s = sides.bottom; s > 0) {
    int y = p.bottom - (s + 1) / 2;
    context->DrawLine({p.left, y, p.right - short_by(s), y}, s, color);
  }
}

void Control::PaintUniformBorder(IRenderContext* context, DWORD color) {
  int s = border_size_;
  RECT rect = {position_.left + s / 2, position_.top + s / 2, position_.right - s / 2,
               position_.bottom - s / 2};
  // The pen is centred on the line: an odd width keeps its extra pixel inside.
  if (s % 2 == 1) {
    // For a control from 0 to 100 and a size of 3, the edges 1 and 99 become 1 and 98, so the
    // right line covers 97 to 99.
    rect.right -= 1;
    rect.bottom -= 1;
  }
  if (HasRoundClip()) {
    context->DrawRoundRect(rect, border_round_, s, color);
    return;
  }
  context->DrawRect(rect, s, color);
}

bool Control::DrawImage(IRenderContext* context,
                        Image& image,
                        const std::wstring& extra,
                        int fade) {
  if (!context || image.file_name.empty())
    return false;
  LoadImageInfo(image);
  if (!image.image_info) {
    // Not tried again until the attribute is set anew.
    image.Reset();
    return false;
  }
  // The extra attributes change a copy, so that they count for this draw alone.
  Image attributes = image;
  if (!extra.empty())
    ParseImageAttributes(attributes, extra);
  RECT dest = ImageDestRect(attributes, position_);
  RECT source = ImageSourceRect(attributes, image.image_info->width, image.image_info->height);
  if (IsBkImageAnimated() && background_may_play_ && !background_image_.playing) {
    // The start invalidates, so the next paint draws.
    GifFrameStep();
    return true;
  }
  // A fade of -1 takes the attribute's own; another value must lie in 0 to 255 to survive the
  // cast.
  BYTE draw_fade = static_cast<BYTE>(fade == -1 ? attributes.fade : fade);
  context->DrawImageGdiPlus(paint_rect_, image.image_info->GetGdiplusImage(image.current_frame),
                            dest, source, attributes.corner, draw_fade, attributes.xtiled,
                            attributes.ytiled);
  return true;
}

bool Control::IsBkImageAnimated() const {
  return background_image_.image_info && background_image_.image_info->GetFrameCount() > 1;
}

// Serves both DrawImage, which starts play, and the timer, which steps it. The checks come before
// either, so AdvanceGifFrame can rely on image_info being there.
void Control::GifFrameStep() {
  if (!IsBkImageAnimated() || !CanPlayFrames(background_image_)) {
    HaltGifPlay();
    return;
  }
  if (!background_image_.playing) {
    StartGifPlay();
    return;
  }
  AdvanceGifFrame();
}

void Control::StartGifPlay() {
  background_image_.current_frame = 0;
  gif_timer_flag_.Cancel();
  int delay = FrameWait(*background_image_.image_info, 0);
  if (delay == 0)
    return;
  background_image_.playing = true;
  ScheduleGifFrames(delay);
  Invalidate();
}

void Control::AdvanceGifFrame() {
  Image& image = background_image_;
  const ImageInfo& info = *image.image_info;
  int old_delay = FrameWait(info, image.current_frame);
  ++image.current_frame;
  // With three frames, 2 goes to 3, wraps to 0 and counts one loop; new_delay is read after the
  // wrap.
  if (image.current_frame >= info.GetFrameCount()) {
    image.current_frame = 0;
    ++image.loops_played;
  }
  int new_delay = FrameWait(info, image.current_frame);
  if (!CanPlayFrames(image)) {
    std::weak_ptr<tbase::WeakFlag> alive = GetWeakFlag();
    OnGifPlayEnd();
    if (!alive.expired())
      Invalidate();
    return;
  }
  if (old_delay == 0 || new_delay == 0) {
    HaltGifPlay();
    return;
  }
  // One repeating timer serves while consecutive frames wait alike.
  if (old_delay != new_delay) {
    // With waits of 100, 100 and 50, the first timer serves the step to the second frame and is
    // replaced by one of 50 on reaching the third.
    gif_timer_flag_.Cancel();
    ScheduleGifFrames(new_delay);
  }
  Invalidate();
}

// Callers cancel the old timer first, so that one runs at a time. The lambda holds a raw this,
// hence ToWeakCallback.
void Control::ScheduleGifFrames(int delay) {
  TimerManager::GetInstance().AddCancelableTimer(
      gif_timer_flag_.GetWeakFlag(), ToWeakCallback([this] { GifFrameStep(); }), delay, -1);
}

void Control::HaltGifPlay() {
  background_image_.playing = false;
  gif_timer_flag_.Cancel();
}

// Takes a frame index, kGifFrameLast or kGifFrameKeep. An index is stored unchecked, so it must be
// below the frame count.
void Control::StopGifPlay(int frame) {
  if (!IsBkImageAnimated())
    return;
  HaltGifPlay();
  if (frame == kGifFrameLast)
    frame = background_image_.image_info->GetFrameCount() - 1;
  if (frame != kGifFrameKeep)
    background_image_.current_frame = frame;
  Invalidate();
}

void Control::OnGifPlayEnd() {
  // Later paints must not start it again.
  background_may_play_ = false;
  // Play is halted on the last frame before the handlers run, so they find it stopped.
  StopGifPlay(kGifFrameLast);
  EventArgs args;
  args.Type = kEventNone;
  args.Sender = this;
  auto found = gif_handlers_.find(kGifEventPlayEnd);
  if (found == gif_handlers_.end())
    return;
  // A copy: a handler may attach to this list or delete the control and the map with it.
  EventCallbackList callbacks = found->second;
  std::weak_ptr<tbase::WeakFlag> alive = GetWeakFlag();
  for (const EventCallback& callback : callbacks) {
    if (!callback(&args) || alive.expired())
      return;
  }
}

}  // namespace ui

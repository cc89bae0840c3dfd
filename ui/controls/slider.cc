/*
 * Maps a value to a thumb rectangle and a filled area, and mouse positions back to values. The
 * track is the control's length less one thumb, so a thumb that fits stays inside at both ends,
 * and the value belongs to the thumb's centre. A press on the thumb starts a drag, moves set the
 * value, and the release sets it once more and raises the change event. Painting and the press
 * test share GetThumbRect, so the thumb is grabbed where it is drawn.
 */
#include "ui/controls/slider.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "base/string_printf.h"
#include "ui/controls/truncate_to_int.h"
#include "ui/core/dpi_scale.h"
#include "ui/framework/attribute_reader.h"
#include "ui/framework/rect_geometry.h"

namespace ui {
namespace {

bool IsMouseEventType(EventType type) {
  return type >= kEventMouseFirst && type <= kEventMouseLast;
}

// Sums of skin-given sizes and coordinates, kept inside the int range.
int Saturate(int64_t value) {
  return static_cast<int>(std::clamp<int64_t>(value, INT_MIN, INT_MAX));
}

// value * span / range; an empty range gives `when_empty`, the value sitting at the minimum,
// instead of dividing by zero.
double Scale(double value, double span, double range, double when_empty = 0) {
  return range == 0 ? when_empty : value * span / range;
}

// The bar inside its padding; a padding wider than the control leaves an empty bar.
RECT BarRect(const RECT& full, const RECT& padding) {
  RECT bar = ShrunkRect(full, padding);
  bar.right = std::max(bar.right, bar.left);
  bar.bottom = std::max(bar.bottom, bar.top);
  return bar;
}

}  // namespace

void Slider::SetAttribute(const std::wstring& name, const std::wstring& value) {
  if (name == L"step") {
    // The step is in value units and stays unscaled. The sizes further down are scaled here, so
    // their setters expect device pixels.
    SetChangeStep(ReadAttributeInt(value));
  } else if (name == L"thumbnormalimage") {
    SetThumbStateImage(kControlStateNormal, value);
  } else if (name == L"thumbhotimage") {
    SetThumbStateImage(kControlStateHot, value);
  } else if (name == L"thumbpushedimage") {
    SetThumbStateImage(kControlStatePushed, value);
  } else if (name == L"thumbdisabledimage") {
    SetThumbStateImage(kControlStateDisabled, value);
  } else if (name == L"thumbsize") {
    SIZE size = ReadAttributeSize(value);
    SetThumbSize(
        {DpiScale::GetInstance().ScaleInt(size.cx), DpiScale::GetInstance().ScaleInt(size.cy)});
  } else if (name == L"progressbarpadding") {
    RECT padding = ReadAttributeRect(value);
    DpiScale::GetInstance().ScaleRect(padding);
    SetProgressBarPadding(padding);
  } else {
    Progress::SetAttribute(name, value);
  }
}

void Slider::ClearImageCache() {
  Progress::ClearImageCache();
  for (Image& image : thumb_images_)
    image.ClearCache();
}

void Slider::SetThumbStateImage(ControlStateType state, const std::wstring& text) {
  int index = static_cast<int>(state);
  // A state out of range is ignored here, while the getter clamps it to the nearest image.
  if (index < 0 || index >= kThumbStates)
    return;
  Image& image = thumb_images_[index];
  image.ClearCache();
  image.Reset();
  image.attribute_text = text;
  // A bare file name has no pairs to parse.
  image.file_name = text;
  ParseImageAttributes(image, text);
  PlaceHolder::Invalidate();
}

const Image& Slider::GetThumbStateImage(ControlStateType state) const {
  return thumb_images_[std::clamp<int>(state, 0, kThumbStates - 1)];
}

void Slider::SetProgressBarPadding(RECT padding) {
  progress_bar_padding_ = padding;
  // With an automatic dimension the padding can affect the layout, so the ancestor is arranged
  // again; otherwise a repaint will do.
  if (HasAutoDimension(*this))
    PlaceHolder::ArrangeAncestor();
  else
    PlaceHolder::Invalidate();
}

RECT Slider::GetThumbRect() const {
  RECT rect = GetPos(true);
  double range = static_cast<double>(max_) - min_;
  int64_t tw = thumb_size_.cx;
  int64_t th = thumb_size_.cy;
  RECT thumb;
  if (horizontal_) {
    // With a control from 0 to 200, a 20 px thumb and a range of 0 to 100, value 50 gives 50 * 180
    // / 100 = 90, a thumb from 90 to 110.
    double span = static_cast<double>(int64_t{rect.right} - rect.left - tw);
    thumb.left = TruncateToInt(rect.left + Scale(value_ - min_, span, range));
    thumb.top = Saturate((int64_t{rect.top} + rect.bottom - th) / 2);
  } else {
    // The minimum lies at the bottom: in a control from 0 to 200, value 25 puts the thumb's top at
    // 180 - 45 = 135.
    double bottom = static_cast<double>(int64_t{rect.bottom} - th);
    double span = static_cast<double>(int64_t{rect.bottom} - th - rect.top);
    thumb.left = Saturate((int64_t{rect.left} + rect.right - tw) / 2);
    thumb.top = TruncateToInt(bottom - Scale(value_ - min_, span, range));
  }
  thumb.right = Saturate(int64_t{thumb.left} + tw);
  thumb.bottom = Saturate(int64_t{thumb.top} + th);
  return thumb;
}

RECT Slider::GetProgressPos() {
  RECT rect = GetPos(true);
  int64_t width = int64_t{rect.right} - rect.left;
  int64_t height = int64_t{rect.bottom} - rect.top;
  double range = static_cast<double>(max_) - min_;
  int64_t tw = thumb_size_.cx;
  int64_t th = thumb_size_.cy;
  if (horizontal_) {
    double filled = Scale(value_ - min_, static_cast<double>(width - tw), range);
    // Relative to the control's own corner. The fill ends under the middle of the thumb, and 0.5
    // makes the truncation round: 90 + 10 + 0.5 gives 100.
    return {0, 0, TruncateToInt(filled + static_cast<double>(tw / 2) + 0.5), Saturate(height)};
  }
  double span = static_cast<double>(height - th);
  // Measures the unfilled part, from the top down. For an empty range it is the whole span, so the
  // edge meets the thumb resting at the bottom, as GetThumbRect places it.
  double empty = Scale(max_ - value_, span, range, span);
  return {0, TruncateToInt(empty + static_cast<double>(th / 2) + 0.5), Saturate(width),
          Saturate(height)};
}

POINT Slider::Scrolled(POINT point) const {
  SIZE offset = GetScrollOffset();
  return {Saturate(static_cast<int64_t>(point.x) + offset.cx),
          Saturate(static_cast<int64_t>(point.y) + offset.cy)};
}

double Slider::ValueFromPoint(POINT point) const {
  // The scroll offset is added here, so callers pass the raw mouse point; one already put through
  // Scrolled would be shifted twice.
  POINT at = Scrolled(point);
  RECT rect = GetPos(true);
  double range = static_cast<double>(max_) - min_;
  if (horizontal_) {
    int64_t half = thumb_size_.cx / 2;
    if (at.x >= int64_t{rect.right} - half)
      return max_;
    if (at.x <= int64_t{rect.left} + half)
      return min_;
    // A track no wider than the thumb never gets here with whole pixels; Scale guards anyway.
    double track = static_cast<double>(int64_t{rect.right} - rect.left - thumb_size_.cx);
    // Undoes GetThumbRect for the thumb's centre: x 100 in a control from 0 to 200 gives (100 -
    // 10) * 100 / 180 = 50.
    return min_ + Scale(static_cast<double>(at.x - half - rect.left), range, track);
  }
  int64_t half = thumb_size_.cy / 2;
  if (at.y >= int64_t{rect.bottom} - half)
    return min_;
  if (at.y <= int64_t{rect.top} + half)
    return max_;
  double track = static_cast<double>(int64_t{rect.bottom} - rect.top - thumb_size_.cy);
  return min_ + Scale(static_cast<double>(rect.bottom - half - at.y), range, track);
}

bool Slider::HandleEvent(EventArgs& args) {
  if (!IsMouseEnabled() && IsMouseEventType(args.Type))
    return Control::HandleEvent(args);
  switch (args.Type) {
    case kEventInternalDoubleClick:
    case kEventButtonDown:
    case kEventPointerDown:
      Press(args.MousePoint);
      return true;
    case kEventButtonUp:
    case kEventPointerUp:
      Release(args.MousePoint);
      return true;
    case kEventInternalMenu:
      return true;
    case kEventScrollWheel:
      TurnWheel(args.WParam);
      return true;
    case kEventMouseMove:
    case kEventPointerMove:
      if (IsMouseDown())
        SetValue(ValueFromPoint(args.MousePoint));
      return true;
    default:
      return Control::HandleEvent(args);
  }
}

// Only a press on the thumb starts a drag; the state stays as it is.
void Slider::Press(POINT point) {
  if (IsEnabled() && IsPointInside(GetThumbRect(), Scrolled(point)))
    SetMouseDown(true);
}

void Slider::Release(POINT point) {
  // Cleared before the enabled test, so a slider disabled in mid-drag still lets go of the thumb.
  if (IsMouseDown())
    SetMouseDown(false);
  if (!IsEnabled())
    return;
  // Needs no drag before it: a click on the bare track takes effect here, on release.
  value_ = ValueFromPoint(point);
  // A handler may destroy the slider during the event, so members may be touched afterwards only
  // while the flag lives.
  std::weak_ptr<tbase::WeakFlag> alive = GetWeakFlag();
  SendEvent(kEventValueChange);
  if (!alive.expired())
    PlaceHolder::Invalidate();
}

// Works on a disabled slider too.
void Slider::TurnWheel(WPARAM delta) {
  // As an unsigned number, a downward turn would look positive. Zero counts as down.
  bool up = static_cast<LONG_PTR>(delta) > 0;
  SetValue(up ? value_ + step_ : value_ - step_);
  SendEvent(kEventValueChange);
}

void Slider::PaintStateImages(IRenderContext* context) {
  RECT full = position_;
  // Narrowed only while Progress draws the bar. It must be put back before the thumb, which runs
  // over the full control, so no return may come in between.
  position_ = BarRect(full, progress_bar_padding_);
  Progress::PaintStateImages(context);
  position_ = full;
  PaintThumb(context);
}

void Slider::PaintThumb(IRenderContext* context) {
  RECT thumb = GetThumbRect();
  // The image's dest counts from the control's corner: a thumb at 140 in a control at 50 becomes
  // 90.
  RECT rect = GetPos(true);
  // Already in pixels; scaling it again would misplace it.
  std::wstring extra = tbase::StringPrintf(
      L"destscale='false' dest='%d,%d,%d,%d'", Saturate(int64_t{thumb.left} - rect.left),
      Saturate(int64_t{thumb.top} - rect.top), Saturate(int64_t{thumb.right} - rect.left),
      Saturate(int64_t{thumb.bottom} - rect.top));
  // When the pushed image is not drawn, the normal one takes its place.
  if (IsMouseDown() && DrawImage(context, thumb_images_[kControlStatePushed], extra))
    return;
  DrawImage(context, thumb_images_[kControlStateNormal], extra);
}

}  // namespace ui

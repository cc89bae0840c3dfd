/*
 * Paints a bar whose filled part is the value's share of the range. The setters store what they
 * are given and ask for a repaint; painting corrects range and value first, then computes the
 * filled rectangle once and uses it for the colour and the image. That rectangle is relative to
 * the control, so the colour step adds the control's own position.
 */
#include "ui/controls/progress.h"

#include <climits>
#include <cmath>

#include "base/string_printf.h"
#include "ui/controls/truncate_to_int.h"
#include "ui/core/global_manager.h"
#include "ui/framework/attribute_reader.h"
#include "ui/render/render_context.h"

namespace ui {
namespace {

constexpr int kDefaultHeight = 12;

// Cuts everything up to and including the space character, so tabs and line ends go too. Text of
// blanks alone becomes empty, which means no progress colour.
std::wstring WithoutLeadingBlanks(const std::wstring& text) {
  size_t start = 0;
  while (start < text.size() && text[start] <= L' ')
    ++start;
  return text.substr(start);
}

}  // namespace

Progress::Progress() {
  text_style_ = DT_CENTER | DT_SINGLELINE;
  SetFixedHeight(kDefaultHeight);
}

void Progress::SetAttribute(const std::wstring& name, const std::wstring& value) {
  if (name == L"hor")
    SetHorizontal(ReadAttributeBool(value));
  else if (name == L"min")
    SetMinValue(ReadAttributeInt(value));
  else if (name == L"max")
    SetMaxValue(ReadAttributeInt(value));
  else if (name == L"value")
    SetValue(ReadAttributeInt(value));
  else if (name == L"progressimage")
    SetProgressImage(value);
  else if (name == L"isstretchfore")
    SetStretchForeImage(ReadAttributeBool(value));
  else if (name == L"progresscolor")
    SetProgressColor(WithoutLeadingBlanks(value));
  else
    LabelTemplate<Control>::SetAttribute(name, value);
}

void Progress::ClearImageCache() {
  LabelTemplate<Control>::ClearImageCache();
  progress_image_.ClearCache();
}

void Progress::SetHorizontal(bool horizontal) {
  if (horizontal == horizontal_)
    return;
  horizontal_ = horizontal;
  PlaceHolder::Invalidate();
}

void Progress::SetStretchForeImage(bool stretch) {
  if (stretch == stretch_fore_)
    return;
  stretch_fore_ = stretch;
  PlaceHolder::Invalidate();
}

void Progress::SetMinValue(int min) {
  min_ = min;
  PlaceHolder::Invalidate();
}

void Progress::SetMaxValue(int max) {
  max_ = max;
  PlaceHolder::Invalidate();
}

void Progress::SetValue(double value) {
  value_ = value;
  PlaceHolder::Invalidate();
}

void Progress::SetProgressImage(const std::wstring& text) {
  progress_image_.ClearCache();
  progress_image_.Reset();
  progress_image_.attribute_text = text;
  // A bare file name has no pairs to parse.
  progress_image_.file_name = text;
  ParseImageAttributes(progress_image_, text);
  PlaceHolder::Invalidate();
}

void Progress::SetProgressColor(const std::wstring& name) {
  if (name == progress_colour_)
    return;
  progress_colour_ = name;
  PlaceHolder::Invalidate();
}

RECT Progress::GetProgressPos() {
  RECT position = GetPos(true);
  double width = position.right - position.left;
  double height = position.bottom - position.top;
  // At 25 of 0 to 100, a horizontal bar of 200 by 12 gives {0, 0, 50, 12}. A vertical one of 12 by
  // 200 fills from the bottom: {0, 150, 12, 200}. Before painting has corrected the value the
  // result may pass the control's edge: 150 of 100 gives 300 pixels.
  if (horizontal_)
    return {0, 0, TruncateToInt(Fraction() * width), TruncateToInt(height)};
  return {0, TruncateToInt((1 - Fraction()) * height), TruncateToInt(width), TruncateToInt(height)};
}

void Progress::BringIntoRange() {
  // The maximum gives way, not the minimum: 50 to 20 becomes 50 to 51.
  if (min_ >= max_) {
    // min + 1 would leave the int range.
    if (min_ == INT_MAX)
      min_ = INT_MAX - 1;
    max_ = min_ + 1;
  }
  // Written as a negation because every comparison with NaN is false: NaN lands on the minimum
  // too.
  if (!(value_ >= min_))
    value_ = min_;
  if (value_ > max_)
    value_ = max_;
}

double Progress::Fraction() const {
  // Widened before the subtraction, since the distance between two extreme ints does not fit an
  // int.
  double range = static_cast<double>(max_) - min_;
  // GetProgressPos can be called before painting has corrected the range, so an empty or reversed
  // one counts as 1 here and the division stays defined.
  if (!(range > 0))
    range = 1;
  double value = std::isnan(value_) ? min_ : value_;
  return (value - min_) / range;
}

void Progress::PaintStateImages(IRenderContext* context) {
  // Must come first: the filled rectangle is computed from the corrected members. The image is
  // drawn after the colour and so covers it.
  BringIntoRange();
  RECT filled = GetProgressPos();
  PaintProgressColour(context, filled);
  PaintProgressImage(context, filled);
}

void Progress::PaintProgressColour(IRenderContext* context, const RECT& filled) {
  if (progress_colour_.empty())
    return;
  DWORD colour = GlobalManager::GetTextColor(progress_colour_);
  // A colour value of 0 is taken as no colour, and nothing is drawn.
  if (colour == 0)
    return;
  RECT area = GetPos(true);
  // The filled rectangle starts at 0, so its right edge is a width and its top a distance from the
  // control's top: a control at 100 with a filled top of 150 is coloured from 250 down.
  if (horizontal_)
    area.right = area.left + filled.right;
  else
    area.top = area.top + filled.top;
  context->DrawColor(area, colour, 255);
}

// With stretching, only the destination is given and the image is fitted to the filled part.
// Without it the source is the same rectangle, so a fill of 50 pixels shows the first 50 pixels of
// the image at their own size.
void Progress::PaintProgressImage(IRenderContext* context, const RECT& filled) {
  if (progress_image_.file_name.empty())
    return;
  // The rectangle is already in pixels; scaling it again would misplace it.
  std::wstring extra =
      stretch_fore_
          ? tbase::StringPrintf(L"destscale='false' dest='%d,%d,%d,%d'", filled.left, filled.top,
                                filled.right, filled.bottom)
          : tbase::StringPrintf(L"destscale='false' dest='%d,%d,%d,%d' source='%d,%d,%d,%d'",
                                filled.left, filled.top, filled.right, filled.bottom, filled.left,
                                filled.top, filled.right, filled.bottom);
  DrawImage(context, progress_image_, extra, progress_image_.fade);
}

}  // namespace ui

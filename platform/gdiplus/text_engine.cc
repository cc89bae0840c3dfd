#include "platform/gdiplus/text_engine.h"

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdiplus/font.h"
#include "platform/gdiplus/font_family.h"
#include "platform/gdiplus/pango_fonts.h"
#include "platform/gdiplus/string_format.h"

// After every Windows header: glib's TRUE and FALSE macros would break them.
#include <pango/pangocairo.h>

namespace gdiplus_text {

namespace {

using Gdiplus::InvalidParameter;
using Gdiplus::Ok;
using Gdiplus::REAL;
using Gdiplus::RectF;
using Gdiplus::Status;
using Gdiplus::StringAlignment;
using Gdiplus::StringFormat;

// Pango indexes the UTF-8 text with ints.
constexpr INT kMaxTextLength = 1 << 22;
// Pango keeps lengths in 1/1024 of a pixel within an int; a layout rectangle wider or taller than
// this is as good as unlimited.
constexpr double kMaxLayoutExtent = 1 << 20;
constexpr REAL kMaxPixelSize = 32767;
// Lets a line that fits to rounding count as fitting.
constexpr double kFitSlack = 0.01;
constexpr INT kAllStyles = Gdiplus::FontStyleBold | Gdiplus::FontStyleItalic |
                           Gdiplus::FontStyleUnderline | Gdiplus::FontStyleStrikeout;

template <typename T, void (*Free)(T*)>
struct Freer {
  void operator()(T* object) const { Free(object); }
};
void UnrefObject(void* object) {
  g_object_unref(object);
}
using ContextPtr = std::unique_ptr<PangoContext, Freer<void, UnrefObject>>;
using LayoutPtr = std::unique_ptr<PangoLayout, Freer<void, UnrefObject>>;
using DescriptionPtr =
    std::unique_ptr<PangoFontDescription, Freer<PangoFontDescription, pango_font_description_free>>;
using IterPtr = std::unique_ptr<PangoLayoutIter, Freer<PangoLayoutIter, pango_layout_iter_free>>;
using AttrListPtr = std::unique_ptr<PangoAttrList, Freer<PangoAttrList, pango_attr_list_unref>>;

void AppendUtf8(char32_t code_point, std::string* out) {
  if (code_point < 0x80) {
    out->push_back(static_cast<char>(code_point));
    return;
  }
  if (code_point < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (code_point >> 6)));
    out->push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
    return;
  }
  if (code_point < 0x10000) {
    out->push_back(static_cast<char>(0xE0 | (code_point >> 12)));
    out->push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
    return;
  }
  out->push_back(static_cast<char>(0xF0 | (code_point >> 18)));
  out->push_back(static_cast<char>(0x80 | ((code_point >> 12) & 0x3F)));
  out->push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
  out->push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
}

char32_t ValidCodePoint(WCHAR unit) {
  auto code_point = static_cast<char32_t>(unit);
  bool surrogate = code_point >= 0xD800 && code_point <= 0xDFFF;
  return surrogate || code_point > 0x10FFFF ? U'\uFFFD' : code_point;
}

// The text as UTF-8, ending at its first zero even when a length is given; code points that
// UTF-16 cannot carry become U+FFFD.
Status TextToUtf8(const WCHAR* text, INT length, std::string* utf8) {
  if (length < -1)
    return InvalidParameter;
  if (length > kMaxTextLength)
    return Gdiplus::ValueOverflow;
  if (length == 0)
    return Ok;
  if (!text)
    return InvalidParameter;
  size_t count = length == -1 ? std::wcslen(text) : static_cast<size_t>(length);
  if (count > static_cast<size_t>(kMaxTextLength))
    return Gdiplus::ValueOverflow;
  for (size_t i = 0; i < count && text[i] != L'\0'; ++i)
    AppendUtf8(ValidCodePoint(text[i]), utf8);
  return Ok;
}

// UTF-16 units in the first `bytes` bytes of valid UTF-8: one per sequence, two for the four-byte
// ones.
INT Utf16Units(const std::string& utf8, size_t bytes) {
  INT units = 0;
  for (size_t i = 0; i < bytes && i < utf8.size(); ++i) {
    auto byte = static_cast<unsigned char>(utf8[i]);
    if ((byte & 0xC0) != 0x80)
      units += byte >= 0xF0 ? 2 : 1;
  }
  return units;
}

// The rules of a string format; a null format has GDI+'s defaults.
struct LayoutRules {
  INT flags = 0;
  StringAlignment alignment = Gdiplus::StringAlignmentNear;
  StringAlignment line_alignment = Gdiplus::StringAlignmentNear;
  Gdiplus::StringTrimming trimming = Gdiplus::StringTrimmingCharacter;

  explicit LayoutRules(const StringFormat* format) {
    if (!format)
      return;
    flags = format->GetFormatFlags();
    alignment = format->GetAlignment();
    line_alignment = format->GetLineAlignment();
    trimming = format->GetTrimming();
  }
  bool Has(INT flag) const { return (flags & flag) != 0; }
  bool Wraps() const { return !Has(Gdiplus::StringFormatFlagsNoWrap); }
  bool Clips() const { return !Has(Gdiplus::StringFormatFlagsNoClip); }
  bool WholeLinesOnly() const { return Has(Gdiplus::StringFormatFlagsLineLimit); }
  bool RightToLeft() const { return Has(Gdiplus::StringFormatFlagsDirectionRightToLeft); }
};

PangoEllipsizeMode EllipsisOf(Gdiplus::StringTrimming trimming) {
  switch (trimming) {
    case Gdiplus::StringTrimmingEllipsisCharacter:
    case Gdiplus::StringTrimmingEllipsisWord:
      return PANGO_ELLIPSIZE_END;
    case Gdiplus::StringTrimmingEllipsisPath:
      return PANGO_ELLIPSIZE_MIDDLE;
    default:
      return PANGO_ELLIPSIZE_NONE;
  }
}

// The layout rectangle's extent in one direction, 0 for no limit.
double LimitOf(REAL extent) {
  return extent >= kMaxLayoutExtent ? 0 : extent;
}

bool IsValidLayout(const RectF& layout) {
  return std::isfinite(layout.X) && std::isfinite(layout.Y) && std::isfinite(layout.Width) &&
         std::isfinite(layout.Height) && layout.Width >= 0 && layout.Height >= 0;
}

Status CheckFace(const FontFace& face) {
  if (face.family.empty() || (face.style & ~kAllStyles) != 0)
    return InvalidParameter;
  if (!std::isfinite(face.pixel_size) || face.pixel_size <= 0 || face.pixel_size > kMaxPixelSize)
    return InvalidParameter;
  return Ok;
}

// Where a block of `size` goes in a space of `space` from 0; with no space (0) the block is
// placed against the origin, centred on it or ending at it.
double Align(StringAlignment alignment, double space, double size) {
  switch (alignment) {
    case Gdiplus::StringAlignmentCenter:
      return (space - size) / 2;
    case Gdiplus::StringAlignmentFar:
      return space - size;
    default:
      return 0;
  }
}

StringAlignment Mirrored(StringAlignment alignment) {
  if (alignment == Gdiplus::StringAlignmentNear)
    return Gdiplus::StringAlignmentFar;
  if (alignment == Gdiplus::StringAlignmentFar)
    return Gdiplus::StringAlignmentNear;
  return alignment;
}

struct PlacedLine {
  PangoLayoutLine* line = nullptr;  // owned by the layout
  // Where the line's origin (its left end, on the baseline) goes.
  double x = 0;
  double baseline = 0;
  double left = 0;
  double width = 0;
};

// The text laid out in its layout rectangle: the lines that show, placed. Lives for one call on
// the UI thread, whose font map Pango uses.
class TextLayout {
 public:
  TextLayout(std::string utf8, const RectF& layout, const StringFormat* format)
      : utf8_(std::move(utf8)),
        layout_(layout),
        rules_(format),
        width_limit_(LimitOf(layout.Width)),
        height_limit_(LimitOf(layout.Height)) {}

  void Build(cairo_t* cr, const FontFace& face, bool anti_alias);

  const std::vector<PlacedLine>& lines() const { return lines_; }
  const LayoutRules& rules() const { return rules_; }
  RectF Bounds() const;
  INT Utf16UnitsShown() const { return Utf16Units(utf8_, bytes_shown_); }
  // The layout rectangle with the unlimited directions opened wide.
  RectF ClipRect() const;

 private:
  void ApplyFace(const FontFace& face);
  void ApplyWrapping();
  bool Shows(double line_top, double line_bottom) const;
  void PlaceLines();

  std::string utf8_;
  RectF layout_;
  LayoutRules rules_;
  double width_limit_;
  double height_limit_;
  ContextPtr context_;
  LayoutPtr pango_layout_;
  std::vector<PlacedLine> lines_;
  size_t bytes_shown_ = 0;
  double top_ = 0;
  double height_ = 0;
};

void TextLayout::Build(cairo_t* cr, const FontFace& face, bool anti_alias) {
  if (utf8_.empty())
    return;
  context_.reset(NewTextContext(cr, anti_alias));
  pango_context_set_base_dir(context_.get(),
                             rules_.RightToLeft() ? PANGO_DIRECTION_RTL : PANGO_DIRECTION_LTR);
  pango_layout_.reset(pango_layout_new(context_.get()));
  // Each paragraph keeps the base direction: near is left unless the format says right to left.
  pango_layout_set_auto_dir(pango_layout_.get(), false);
  pango_layout_set_text(pango_layout_.get(), utf8_.data(), static_cast<int>(utf8_.size()));
  ApplyFace(face);
  ApplyWrapping();
  PlaceLines();
}

void TextLayout::ApplyFace(const FontFace& face) {
  DescriptionPtr description(NewFontDescription(face));
  pango_layout_set_font_description(pango_layout_.get(), description.get());
  AttrListPtr attributes(pango_attr_list_new());
  if (face.style & Gdiplus::FontStyleUnderline)
    pango_attr_list_insert(attributes.get(), pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
  if (face.style & Gdiplus::FontStyleStrikeout)
    pango_attr_list_insert(attributes.get(), pango_attr_strikethrough_new(true));
  pango_layout_set_attributes(pango_layout_.get(), attributes.get());
}

// Pango ellipsizes a single line per paragraph unless given a height, within which it wraps and
// ellipsizes the last line that fits; without a height to fill, wrapped text is not trimmed.
void TextLayout::ApplyWrapping() {
  PangoLayout* layout = pango_layout_.get();
  PangoEllipsizeMode ellipsis = EllipsisOf(rules_.trimming);
  if (width_limit_ <= 0)
    return;
  if (rules_.Wraps()) {
    pango_layout_set_width(layout, static_cast<int>(width_limit_ * PANGO_SCALE));
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    if (ellipsis == PANGO_ELLIPSIZE_NONE || height_limit_ <= 0)
      return;
    pango_layout_set_height(layout, static_cast<int>(height_limit_ * PANGO_SCALE));
    pango_layout_set_ellipsize(layout, ellipsis);
    return;
  }
  if (ellipsis == PANGO_ELLIPSIZE_NONE)
    return;
  pango_layout_set_width(layout, static_cast<int>(width_limit_ * PANGO_SCALE));
  pango_layout_set_ellipsize(layout, ellipsis);
}

// Without line limit a line shows when it starts inside the layout rectangle's height; with it,
// only when it ends inside. Positions are from the first line's top.
bool TextLayout::Shows(double line_top, double line_bottom) const {
  if (height_limit_ <= 0)
    return true;
  if (rules_.WholeLinesOnly())
    return line_bottom <= height_limit_ + kFitSlack;
  return line_top < height_limit_ - kFitSlack || line_top <= 0;
}

// Keeps the lines that show and places them by the alignments.
void TextLayout::PlaceLines() {
  IterPtr iter(pango_layout_get_iter(pango_layout_.get()));
  std::vector<double> baselines;
  bytes_shown_ = utf8_.size();
  do {
    int y0 = 0;
    int y1 = 0;
    pango_layout_iter_get_line_yrange(iter.get(), &y0, &y1);
    PangoLayoutLine* line = pango_layout_iter_get_line_readonly(iter.get());
    if (!Shows(static_cast<double>(y0) / PANGO_SCALE, static_cast<double>(y1) / PANGO_SCALE)) {
      bytes_shown_ = static_cast<size_t>(line->start_index);
      break;
    }
    PangoRectangle logical;
    pango_layout_line_get_extents(line, nullptr, &logical);
    PlacedLine placed;
    placed.line = line;
    placed.left = static_cast<double>(logical.x) / PANGO_SCALE;
    placed.width = static_cast<double>(logical.width) / PANGO_SCALE;
    lines_.push_back(placed);
    baselines.push_back(static_cast<double>(pango_layout_iter_get_baseline(iter.get())) /
                        PANGO_SCALE);
    height_ = static_cast<double>(y1) / PANGO_SCALE;
  } while (pango_layout_iter_next_line(iter.get()));

  top_ = layout_.Y + Align(rules_.line_alignment, height_limit_, height_);
  StringAlignment across = rules_.RightToLeft() ? Mirrored(rules_.alignment) : rules_.alignment;
  for (size_t i = 0; i < lines_.size(); ++i) {
    PlacedLine& placed = lines_[i];
    placed.x = layout_.X + Align(across, width_limit_, placed.width) - placed.left;
    placed.baseline = top_ + baselines[i];
  }
}

RectF TextLayout::Bounds() const {
  if (lines_.empty())
    return RectF{layout_.X, layout_.Y, 0, 0};
  double left = lines_[0].x + lines_[0].left;
  double right = left + lines_[0].width;
  for (const PlacedLine& placed : lines_) {
    left = std::min(left, placed.x + placed.left);
    right = std::max(right, placed.x + placed.left + placed.width);
  }
  double top = top_;
  double bottom = top_ + height_;
  // What shows never leaves the layout rectangle.
  if (width_limit_ > 0) {
    left = std::max(left, static_cast<double>(layout_.X));
    right = std::min(right, layout_.X + width_limit_);
  }
  if (height_limit_ > 0) {
    top = std::max(top, static_cast<double>(layout_.Y));
    bottom = std::min(bottom, layout_.Y + height_limit_);
  }
  return RectF{static_cast<REAL>(left), static_cast<REAL>(top),
               static_cast<REAL>(std::max(0.0, right - left)),
               static_cast<REAL>(std::max(0.0, bottom - top))};
}

RectF TextLayout::ClipRect() const {
  constexpr double kOpen = 1e7;
  RectF clip{static_cast<REAL>(-kOpen), static_cast<REAL>(-kOpen), static_cast<REAL>(2 * kOpen),
             static_cast<REAL>(2 * kOpen)};
  if (width_limit_ > 0) {
    clip.X = layout_.X;
    clip.Width = static_cast<REAL>(width_limit_);
  }
  if (height_limit_ > 0) {
    clip.Y = layout_.Y;
    clip.Height = static_cast<REAL>(height_limit_);
  }
  return clip;
}

Status LayOut(cairo_t* cr,
              const WCHAR* text,
              INT length,
              const FontFace& face,
              const RectF& layout,
              const StringFormat* format,
              bool anti_alias,
              std::unique_ptr<TextLayout>* laid_out) {
  std::string utf8;
  if (Status status = TextToUtf8(text, length, &utf8); status != Ok)
    return status;
  if (!IsValidLayout(layout))
    return InvalidParameter;
  if (Status status = CheckFace(face); status != Ok)
    return status;
  *laid_out = std::make_unique<TextLayout>(std::move(utf8), layout, format);
  (*laid_out)->Build(cr, face, anti_alias);
  return Ok;
}

Status FaceOfFont(const Gdiplus::Font& font, FontFace* face) {
  if (!font.IsAvailable())
    return InvalidParameter;
  Gdiplus::FontFamily family;
  if (Status status = font.GetFamily(&family); status != Ok)
    return status;
  face->family = Gdiplus::FamilyNameOf(family);
  face->pixel_size = font.GetPixelSize();
  face->style = font.GetStyle();
  return Ok;
}

bool IsUsable(cairo_t* cr) {
  return cr && cairo_status(cr) == CAIRO_STATUS_SUCCESS;
}

// Drawing moves the current point; the caller's path stays as it was.
class KeptPath {
 public:
  explicit KeptPath(cairo_t* cr) : cr_(cr), path_(cairo_copy_path(cr)) { cairo_new_path(cr); }
  ~KeptPath() {
    cairo_new_path(cr_);
    if (path_->status == CAIRO_STATUS_SUCCESS)
      cairo_append_path(cr_, path_);
    cairo_path_destroy(path_);
  }
  KeptPath(const KeptPath&) = delete;
  KeptPath& operator=(const KeptPath&) = delete;

 private:
  cairo_t* cr_;
  cairo_path_t* path_;
};

void ShowLines(cairo_t* cr, const TextLayout& layout, bool anti_alias) {
  KeptPath kept(cr);
  cairo_save(cr);
  // Underlines and strike-outs are rectangles that Cairo fills with its own anti-aliasing.
  if (!anti_alias)
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  if (layout.rules().Clips()) {
    RectF clip = layout.ClipRect();
    cairo_rectangle(cr, clip.X, clip.Y, clip.Width, clip.Height);
    cairo_clip(cr);
  }
  for (const PlacedLine& placed : layout.lines()) {
    cairo_move_to(cr, placed.x, placed.baseline);
    pango_cairo_show_layout_line(cr, placed.line);
  }
  cairo_restore(cr);
}

}  // namespace

Status DrawText(cairo_t* cr,
                const WCHAR* text,
                INT length,
                const Gdiplus::Font& font,
                const RectF& layout,
                const StringFormat* format,
                bool anti_alias) {
  if (!IsUsable(cr))
    return InvalidParameter;
  FontFace face;
  if (Status status = FaceOfFont(font, &face); status != Ok)
    return status;
  std::unique_ptr<TextLayout> laid_out;
  if (Status status = LayOut(cr, text, length, face, layout, format, anti_alias, &laid_out);
      status != Ok)
    return status;
  ShowLines(cr, *laid_out, anti_alias);
  return cairo_status(cr) == CAIRO_STATUS_SUCCESS ? Ok : Gdiplus::GenericError;
}

Status MeasureText(const WCHAR* text,
                   INT length,
                   const Gdiplus::Font& font,
                   const RectF& layout,
                   const StringFormat* format,
                   RectF* bounding_box,
                   INT* codepoints_fitted,
                   INT* lines_filled) {
  if (!bounding_box)
    return InvalidParameter;
  FontFace face;
  if (Status status = FaceOfFont(font, &face); status != Ok)
    return status;
  std::unique_ptr<TextLayout> laid_out;
  if (Status status = LayOut(nullptr, text, length, face, layout, format, true, &laid_out);
      status != Ok)
    return status;
  *bounding_box = laid_out->Bounds();
  if (codepoints_fitted)
    *codepoints_fitted = laid_out->Utf16UnitsShown();
  if (lines_filled)
    *lines_filled = static_cast<INT>(laid_out->lines().size());
  return Ok;
}

Status AppendTextPath(cairo_t* cr,
                      const WCHAR* text,
                      INT length,
                      const Gdiplus::FontFamily& family,
                      INT style,
                      REAL em_size,
                      const RectF& layout,
                      const StringFormat* format) {
  if (!IsUsable(cr) || !family.IsAvailable())
    return InvalidParameter;
  FontFace face{Gdiplus::FamilyNameOf(family), em_size, style};
  std::unique_ptr<TextLayout> laid_out;
  if (Status status = LayOut(cr, text, length, face, layout, format, true, &laid_out); status != Ok)
    return status;
  for (const PlacedLine& placed : laid_out->lines()) {
    // An empty line would leave a lone move in the path.
    if (!placed.line->runs)
      continue;
    cairo_move_to(cr, placed.x, placed.baseline);
    pango_cairo_layout_line_path(cr, placed.line);
  }
  return cairo_status(cr) == CAIRO_STATUS_SUCCESS ? Ok : Gdiplus::GenericError;
}

}  // namespace gdiplus_text

#include "ui/render/text_effect_gdiplus.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <list>

#include "base/code_page_conversion.h"
#include "base/string_util.h"
#include "platform/gdiplus/bitmap.h"
#include "platform/gdiplus/font.h"
#include "platform/gdiplus/font_family.h"
#include "platform/gdiplus/graphics.h"
#include "platform/gdiplus/graphics_path.h"
#include "platform/gdiplus/linear_gradient_brush.h"
#include "platform/gdiplus/pen.h"
#include "platform/gdiplus/solid_brush.h"
#include "platform/gdiplus/string_format.h"

namespace ui {

namespace {

using Gdiplus::RectF;

// An Arabic letter and its presentation forms, 0 where it has none.
struct ArabicForms {
  wchar_t letter;
  wchar_t isolated;
  wchar_t initial;
  wchar_t medial;
  wchar_t final;
};

constexpr ArabicForms kArabicForms[] = {
    {0x0621, 0xFE80, 0, 0, 0},
    {0x0622, 0xFE81, 0, 0, 0xFE82},
    {0x0623, 0xFE83, 0, 0, 0xFE84},
    {0x0624, 0xFE85, 0, 0, 0xFE86},
    {0x0625, 0xFE87, 0, 0, 0xFE88},
    {0x0626, 0xFE89, 0xFE8B, 0xFE8C, 0xFE8A},
    {0x0627, 0xFE8D, 0, 0, 0xFE8E},
    {0x0628, 0xFE8F, 0xFE91, 0xFE92, 0xFE90},
    {0x0629, 0xFE93, 0, 0, 0xFE94},
    {0x062A, 0xFE95, 0xFE97, 0xFE98, 0xFE96},
    {0x062B, 0xFE99, 0xFE9B, 0xFE9C, 0xFE9A},
    {0x062C, 0xFE9D, 0xFE9F, 0xFEA0, 0xFE9E},
    {0x062D, 0xFEA1, 0xFEA3, 0xFEA4, 0xFEA2},
    {0x062E, 0xFEA5, 0xFEA7, 0xFEA8, 0xFEA6},
    {0x062F, 0xFEA9, 0, 0, 0xFEAA},
    {0x0630, 0xFEAB, 0, 0, 0xFEAC},
    {0x0631, 0xFEAD, 0, 0, 0xFEAE},
    {0x0632, 0xFEAF, 0, 0, 0xFEB0},
    {0x0633, 0xFEB1, 0xFEB3, 0xFEB4, 0xFEB2},
    {0x0634, 0xFEB5, 0xFEB7, 0xFEB8, 0xFEB6},
    {0x0635, 0xFEB9, 0xFEBB, 0xFEBC, 0xFEBA},
    {0x0636, 0xFEBD, 0xFEBF, 0xFEC0, 0xFEBE},
    {0x0637, 0xFEC1, 0xFEC3, 0xFEC4, 0xFEC2},
    {0x0638, 0xFEC5, 0xFEC7, 0xFEC8, 0xFEC6},
    {0x0639, 0xFEC9, 0xFECB, 0xFECC, 0xFECA},
    {0x063A, 0xFECD, 0xFECF, 0xFED0, 0xFECE},
    {0x0640, 0x0640, 0, 0, 0},
    {0x0641, 0xFED1, 0xFED3, 0xFED4, 0xFED2},
    {0x0642, 0xFED5, 0xFED7, 0xFED8, 0xFED6},
    {0x0643, 0xFED9, 0xFEDB, 0xFEDC, 0xFEDA},
    {0x0644, 0xFEDD, 0xFEDF, 0xFEE0, 0xFEDE},
    {0x0645, 0xFEE1, 0xFEE3, 0xFEE4, 0xFEE2},
    {0x0646, 0xFEE5, 0xFEE7, 0xFEE8, 0xFEE6},
    {0x0647, 0xFEE9, 0xFEEB, 0xFEEC, 0xFEEA},
    {0x0648, 0xFEED, 0, 0, 0xFEEE},
    {0x0649, 0xFEEF, 0, 0, 0xFEF0},
    {0x064A, 0xFEF1, 0xFEF3, 0xFEF4, 0xFEF2},
};

constexpr wchar_t kArabicMarks[] = {
    0x0610, 0x0612, 0x0613, 0x0614, 0x0615, 0x064B, 0x064C, 0x064D, 0x064E, 0x064F,
    0x0650, 0x0651, 0x0652, 0x0653, 0x0654, 0x0655, 0x0656, 0x0657, 0x0658, 0x0670,
    0x06D6, 0x06D7, 0x06D8, 0x06D9, 0x06DA, 0x06DB, 0x06DC, 0x06DF, 0x06E0, 0x06E1,
    0x06E2, 0x06E3, 0x06E4, 0x06E7, 0x06E8, 0x06EA, 0x06EB, 0x06EC, 0x06ED,
};

constexpr wchar_t kLam = 0x0644;
constexpr wchar_t kTatweel = 0x0640;

const ArabicForms* FormsOf(wchar_t c) {
  for (const ArabicForms& forms : kArabicForms) {
    if (forms.letter == c)
      return &forms;
  }
  return nullptr;
}

bool IsArabicMark(wchar_t c) {
  return std::find(std::begin(kArabicMarks), std::end(kArabicMarks), c) != std::end(kArabicMarks);
}

bool IsAlefAfterLam(wchar_t c) {
  return c == 0x0622 || c == 0x0623 || c == 0x0625 || c == 0x0627;
}

bool IsArabic(wchar_t c) {
  return (c >= 0x0600 && c <= 0x06FF) || (c >= 0x0750 && c <= 0x077F);
}

// The nearest character before position that is not a mark, 0 when none.
wchar_t PreviousLetter(const std::wstring& line, size_t position) {
  while (position > 0) {
    --position;
    if (!IsArabicMark(line[position]))
      return line[position];
  }
  return 0;
}

// The nearest character after position that is not a mark, 0 when none.
wchar_t NextLetter(const std::wstring& line, size_t position) {
  for (++position; position < line.size(); ++position) {
    if (!IsArabicMark(line[position]))
      return line[position];
  }
  return 0;
}

bool PreviousJoins(const std::wstring& line, size_t position) {
  const ArabicForms* forms = FormsOf(PreviousLetter(line, position));
  return forms && (forms->initial || forms->medial);
}

bool NextJoins(const std::wstring& line, size_t position) {
  wchar_t next = NextLetter(line, position);
  if (next == kTatweel)
    return true;
  const ArabicForms* forms = FormsOf(next);
  return forms && (forms->medial || forms->final);
}

// Whether the run that holds the letter at position goes on after it.
bool ContinuesRun(const std::wstring& line, size_t position, const ArabicForms& forms) {
  bool previous_joins = PreviousJoins(line, position);
  bool next_joins = NextJoins(line, position);
  if (previous_joins && next_joins && forms.medial)
    return true;
  if (previous_joins && forms.final)
    return false;
  return next_joins && forms.initial;
}

// The UTF-8 sequence length its lead byte announces.
size_t SequenceLength(unsigned char lead) {
  if (lead < 0x80)
    return 1;
  if ((lead & 0xE0) == 0xC0)
    return 2;
  if ((lead & 0xF0) == 0xE0)
    return 3;
  if ((lead & 0xF8) == 0xF0)
    return 4;
  if ((lead & 0xFC) == 0xF8)
    return 5;
  if ((lead & 0xFE) == 0xFC)
    return 6;
  return 1;
}

// Whether the three bytes at position encode a Thai mark that stays with the character before.
bool IsThaiCombiningMark(const std::string& utf8, size_t position) {
  auto byte = [&](size_t i) { return static_cast<unsigned char>(utf8[position + i]); };
  if ((byte(0) & 0xF0) != 0xE0)
    return false;
  unsigned code = (byte(0) & 0x0Fu) << 12 | (byte(1) & 0x3Fu) << 6 | (byte(2) & 0x3Fu);
  return code == 0x0E31 || (code >= 0x0E33 && code <= 0x0E3A) || (code >= 0x0E47 && code <= 0x0E4E);
}

// Cuts one line, as UTF-8, into its characters, a Thai mark taken with the character before it.
TextEffect_GdiPlus::GlyphRuns SplitUtf8Runs(const std::string& utf8) {
  TextEffect_GdiPlus::GlyphRuns runs;
  size_t position = 0;
  while (position < utf8.size()) {
    size_t length = SequenceLength(static_cast<unsigned char>(utf8[position]));
    size_t remaining = utf8.size() - position;
    if (remaining < length)
      break;
    if (length == 3 && remaining >= 6 && IsThaiCombiningMark(utf8, position + 3))
      length = 6;
    std::wstring run;
    tbase::MBCSToUnicode(utf8.substr(position, length), run);
    runs.push_back(run);
    position += length;
  }
  return runs;
}

RectF RectFOf(const RECT& rect) {
  return RectF(static_cast<Gdiplus::REAL>(rect.left), static_cast<Gdiplus::REAL>(rect.top),
               static_cast<Gdiplus::REAL>(rect.right) - static_cast<Gdiplus::REAL>(rect.left),
               static_cast<Gdiplus::REAL>(rect.bottom) - static_cast<Gdiplus::REAL>(rect.top));
}

// Truncated, as the layout is in whole pixels; a measure beyond an int stops at the largest.
int TruncatedPixels(Gdiplus::REAL value) {
  if (std::isnan(value))
    return 0;
  if (value <= static_cast<Gdiplus::REAL>(INT_MIN))
    return INT_MIN;
  if (value >= static_cast<Gdiplus::REAL>(INT_MAX))
    return INT_MAX;
  return static_cast<int>(value);
}

// The text's box in an empty layout box; empty when it cannot be measured.
RectF MeasureUnbounded(Gdiplus::Graphics* graphics,
                       const std::wstring& text,
                       Gdiplus::Font* font,
                       Gdiplus::StringFormat* format) {
  RectF box;
  if (!graphics)
    return box;
  if (graphics->MeasureString(text.c_str(), static_cast<INT>(text.size()), font, RectF(), format,
                              &box) != Gdiplus::Ok)
    return RectF();
  return box;
}

}  // namespace

void TextEffect_GdiPlus::SetTextGradient(DWORD color1,
                                         DWORD color2,
                                         float width_ratio,
                                         float height_ratio) {
  gradient_color1_ = color1;
  gradient_color2_ = color2;
  width_ratio_ = width_ratio;
  height_ratio_ = height_ratio;
  gradient_on_ = true;
}

void TextEffect_GdiPlus::SetOutlineGradient(DWORD color1, DWORD color2, int width, bool gradient) {
  outline_on_ = true;
  BuildGradientColors(color1, color2, width, gradient, &outline_colors_);
}

void TextEffect_GdiPlus::SetLayoutMode(int mode) {
  layout_mode_ = mode;
}

int TextEffect_GdiPlus::GetLayoutMode() const {
  return layout_mode_;
}

void TextEffect_GdiPlus::BuildGradientColors(DWORD color1,
                                             DWORD color2,
                                             int width,
                                             bool gradient,
                                             std::vector<DWORD>* colors) {
  colors->clear();
  if (width <= 0 || width > kMaxOutlineWidth)
    return;
  if (!gradient) {
    colors->assign(width / 2, color1);
    colors->resize(width, color2);
    return;
  }
  Gdiplus::Bitmap bitmap(width, 1, Gdiplus::PixelFormat32bppARGB);
  Gdiplus::Graphics graphics(&bitmap);
  Gdiplus::LinearGradientBrush brush(Gdiplus::Rect(0, 0, width, 1), Gdiplus::Color(color1),
                                     Gdiplus::Color(color2), Gdiplus::LinearGradientModeHorizontal);
  graphics.FillRectangle(&brush, 0, 0, width, 1);
  for (int x = 0; x < width; ++x) {
    Gdiplus::Color pixel;
    if (bitmap.GetPixel(x, 0, &pixel) != Gdiplus::Ok)
      return;
    colors->push_back(pixel.GetValue() | Gdiplus::Color::AlphaMask);
  }
}

int TextEffect_GdiPlus::MeasureSpaceWidth(Gdiplus::Graphics* graphics,
                                          Gdiplus::Font* font,
                                          Gdiplus::StringFormat* format) {
  RectF spaced = MeasureUnbounded(graphics, L"a a", font, format);
  RectF joined = MeasureUnbounded(graphics, L"aa", font, format);
  return std::max(1, TruncatedPixels(spaced.Width - joined.Width));
}

bool TextEffect_GdiPlus::BreakLines(const std::wstring& text, TextLines* lines) {
  if (text.empty())
    return false;
  std::list<std::wstring> split = tbase::StringTokenize(text, L"\n");
  if (std::any_of(text.begin(), text.end(), IsArabic)) {
    for (const std::wstring& line : split) {
      GlyphRuns runs;
      SplitGlyphRuns(line, &runs);
      std::reverse(runs.begin(), runs.end());
      lines->push_back(std::move(runs));
    }
    return true;
  }
  for (const std::wstring& line : split) {
    std::string utf8;
    if (!tbase::UnicodeToMBCS(line, utf8))
      return false;
    lines->push_back(SplitUtf8Runs(utf8));
  }
  return true;
}

void TextEffect_GdiPlus::SplitGlyphRuns(const std::wstring& line, GlyphRuns* runs) {
  size_t start = 0;
  auto emit_through = [&](size_t last) {
    runs->push_back(line.substr(start, last + 1 - start));
    start = last + 1;
  };
  for (size_t i = 0; i < line.size(); ++i) {
    const ArabicForms* forms = FormsOf(line[i]);
    if (!forms) {
      emit_through(i);
      continue;
    }
    if (line[i] == kLam && IsAlefAfterLam(NextLetter(line, i))) {
      emit_through(i);
      ++i;  // the alef begins the next run unexamined
      continue;
    }
    if (!ContinuesRun(line, i, *forms))
      emit_through(i);
  }
  if (start < line.size())
    runs->push_back(line.substr(start));
}

int TextEffect_GdiPlus::DrawText(const RECT& rect,
                                 const std::wstring& text,
                                 DWORD color,
                                 Gdiplus::Graphics* graphics,
                                 Gdiplus::Font* font,
                                 Gdiplus::StringFormat* format) {
  if (!graphics || !font)
    return Gdiplus::InvalidParameter;
  Gdiplus::FontFamily family;
  font->GetFamily(&family);
  Gdiplus::GraphicsPath path(Gdiplus::FillModeAlternate);
  if (layout_mode_ > 0) {
    UpdateCachedLines(text);
    AddRuns(rect, graphics, font, family, format, &path);
  } else {
    path.AddString(text.c_str(), static_cast<INT>(text.size()), &family, Gdiplus::FontStyleBold,
                   font->GetSize(), RectFOf(rect), format);
  }
  if (outline_on_)
    DrawOutline(graphics, path);
  // The fill is always the last call, so its status is the answer.
  return FillText(rect, color, graphics, path);
}

void TextEffect_GdiPlus::UpdateCachedLines(const std::wstring& text) {
  if (text == cached_text_)
    return;
  cached_lines_.clear();
  cached_text_.clear();
  if (BreakLines(text, &cached_lines_)) {
    cached_text_ = text;
    return;
  }
  // A rejected text draws nothing and is split again next time.
  cached_lines_.clear();
}

void TextEffect_GdiPlus::AddRuns(const RECT& rect,
                                 Gdiplus::Graphics* graphics,
                                 Gdiplus::Font* font,
                                 const Gdiplus::FontFamily& family,
                                 Gdiplus::StringFormat* format,
                                 Gdiplus::GraphicsPath* path) {
  if (space_width_ == -1)
    space_width_ = MeasureSpaceWidth(graphics, font, format);
  bool right_to_left = format && format->GetAlignment() == Gdiplus::StringAlignmentFar;
  // Floats, so that a wide spacing cannot overflow.
  const Gdiplus::REAL line_start =
      static_cast<Gdiplus::REAL>(right_to_left ? rect.right : rect.left);
  Gdiplus::REAL y = static_cast<Gdiplus::REAL>(rect.top);
  int height = 0;
  for (const GlyphRuns& line : cached_lines_) {
    // Every line starts at the edge its alignment names.
    Gdiplus::REAL x = line_start;
    y += static_cast<Gdiplus::REAL>(height);
    for (size_t k = 0; k < line.size(); ++k) {
      const std::wstring& run = line[right_to_left ? line.size() - 1 - k : k];
      int advance = space_width_;
      if (run != L" ") {
        RectF box = MeasureUnbounded(graphics, run, font, format);
        height = std::max(height, TruncatedPixels(box.Height));
        path->AddString(run.c_str(), static_cast<INT>(run.size()), &family, Gdiplus::FontStyleBold,
                        font->GetSize(), RectF(x, y, 0, 0), format);
        advance = TruncatedPixels(box.Width);
      }
      Gdiplus::REAL step = static_cast<Gdiplus::REAL>(advance) + layout_mode_;
      x += right_to_left ? -step : step;
    }
  }
}

void TextEffect_GdiPlus::DrawOutline(Gdiplus::Graphics* graphics,
                                     const Gdiplus::GraphicsPath& path) const {
  // Widest first, so that each narrower pen shows inside the one before.
  for (size_t width = outline_colors_.size(); width >= 1; --width) {
    Gdiplus::Pen pen(Gdiplus::Color(outline_colors_[width - 1]), static_cast<Gdiplus::REAL>(width));
    pen.SetLineJoin(Gdiplus::LineJoinRound);
    graphics->DrawPath(&pen, &path);
  }
}

int TextEffect_GdiPlus::FillText(const RECT& rect,
                                 DWORD color,
                                 Gdiplus::Graphics* graphics,
                                 const Gdiplus::GraphicsPath& path) const {
  if (!gradient_on_) {
    Gdiplus::SolidBrush brush{Gdiplus::Color(color)};
    return graphics->FillPath(&brush, &path);
  }
  RectF layout = RectFOf(rect);
  RectF period(layout.X, layout.Y, layout.Width * width_ratio_, layout.Height * height_ratio_);
  Gdiplus::LinearGradientBrush brush(period, Gdiplus::Color(gradient_color1_),
                                     Gdiplus::Color(gradient_color2_),
                                     Gdiplus::LinearGradientModeForwardDiagonal);
  brush.SetWrapMode(Gdiplus::WrapModeTile);
  return graphics->FillPath(&brush, &path);
}

}  // namespace ui

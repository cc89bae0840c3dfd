// Paints one 1340x750 launcher frame (a full-window background image, 40 nine-grid buttons and 60
// text runs in Latin, CJK and Arabic) into an off-screen context through the framework's render
// layer, and the same frame directly with Cairo and Pango, the floor, in the same run; prints the
// time per frame of each and their ratio.
// Usage: bench_paint [frames]

// Our headers come before glib's, whose TRUE and FALSE macros would break them.
#include "platform/gdiplus/bitmap.h"
#include "platform/gdiplus/graphics.h"
#include "platform/gdiplus/linear_gradient_brush.h"
#include "platform/gdiplus/solid_brush.h"
#include "ui/core/global_manager.h"
#include "ui/render/render_context_gdiplus.h"
#include "ui/render/render_factory_gdiplus.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 1340;
constexpr int kHeight = 750;
constexpr int kButtonImageWidth = 60;
constexpr int kButtonImageHeight = 30;
// Twice this must stay below the image height of 30, or the middle row of the nine-grid has
// nothing to stretch.
constexpr int kCorner = 8;
constexpr const char* kFace = "Noto Sans CJK SC";

struct Run {
  RECT rect;
  std::wstring text;
};

// Eight columns by five rows, shared by both sides so that they paint the same layout. The last
// button, i = 39, spans 1140 to 1280 across and 540 to 584 down, inside the frame.
std::vector<RECT> ButtonRects() {
  std::vector<RECT> rects;
  for (int i = 0; i < 40; ++i) {
    int left = 20 + (i % 8) * 160;
    int top = 60 + (i / 8) * 120;
    rects.push_back({left, top, left + 140, top + 44});
  }
  return rects;
}

// Six columns by ten rows. As the three texts repeat every third run, each column keeps one
// script. The last run, i = 59, starts at (1105, 650) and ends at (1305, 674).
std::vector<Run> TextRuns() {
  const wchar_t* texts[] = {L"Start the game", L"开始游戏 更新中", L"ابدأ اللعبة الآن"};
  std::vector<Run> runs;
  for (int i = 0; i < 60; ++i) {
    int left = 30 + (i % 6) * 215;
    int top = 20 + (i / 6) * 70;
    runs.push_back({{left, top, left + 200, top + 24}, texts[i % 3]});
  }
  return runs;
}

// Paints once before the clock starts, so that first-use costs such as loading fonts stay out of
// the figure, then returns the mean over the frames. The count must be above zero, which main
// ensures.
template <typename Paint>
double MillisecondsPerFrame(int frames, Paint paint) {
  paint();
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < frames; ++i)
    paint();
  std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
  return spent.count() / frames;
}

// The framework's side: GDI+ bitmaps drawn through the render context, text in a global font.
class FrameworkFrame {
 public:
  FrameworkFrame() : context_(factory_.CreateRenderContext()) {
    context_->Resize(kWidth, kHeight);
    Gdiplus::Graphics background(&background_);
    Gdiplus::LinearGradientBrush gradient(
        Gdiplus::Rect(0, 0, kWidth, kHeight), Gdiplus::Color(255, 20, 24, 40),
        Gdiplus::Color(255, 90, 60, 30), Gdiplus::LinearGradientModeVertical);
    background.FillRectangle(&gradient, 0, 0, kWidth, kHeight);
    Gdiplus::Graphics button(&button_);
    Gdiplus::SolidBrush edge(Gdiplus::Color(255, 200, 160, 60));
    Gdiplus::SolidBrush face(Gdiplus::Color(230, 60, 40, 20));
    button.FillRectangle(&edge, 0, 0, kButtonImageWidth, kButtonImageHeight);
    button.FillRectangle(&face, 2, 2, kButtonImageWidth - 4, kButtonImageHeight - 4);
    // Widens each char to one wchar_t, which is right only while kFace is plain ASCII.
    std::wstring face_name(kFace, kFace + std::char_traits<char>::length(kFace));
    font_ready_ = ui::GlobalManager::AddFont(L"bench", face_name, 14, false, false, false, true);
  }

  bool font_ready() const { return font_ready_ != nullptr; }

  // Bright pixels in the first text run: text drew, not only the images under it.
  int InkInFirstRun() {
    const RECT& rect = runs_.front().rect;
    const BYTE* bits = context_->GetBits();
    int ink = 0;
    for (int y = rect.top; y < rect.bottom; ++y) {
      for (int x = rect.left; x < rect.right; ++x) {
        // Four bytes a pixel, rows packed from the top, with byte 2 read as red: pixel (30, 20) is
        // at (20 * 1340 + 30) * 4 + 2 = 107322. The text's red is 240 while the gradient's stays
        // between 20 and 90, and the run ends at y = 44, above the first button at 60, so only
        // text passes 200.
        if (bits[(y * kWidth + x) * 4 + 2] > 200)
          ++ink;
      }
    }
    return ink;
  }

  void Paint() {
    RECT whole = {0, 0, kWidth, kHeight};
    RECT no_corner = {0, 0, 0, 0};
    context_->DrawImageGdiPlus(whole, &background_, whole, whole, no_corner);
    RECT source = {0, 0, kButtonImageWidth, kButtonImageHeight};
    RECT corner = {kCorner, kCorner, kCorner, kCorner};
    for (const RECT& dest : buttons_)
      context_->DrawImageGdiPlus(whole, &button_, dest, source, corner);
    for (const Run& run : runs_) {
      context_->DrawText(run.rect, run.text, 0xFFF0E6D2, L"bench",
                         ui::DT_SINGLELINE | ui::DT_VCENTER);
    }
  }

 private:
  // Declared before context_, which the constructor creates through it; members are destroyed in
  // reverse, so the factory also outlives the context.
  ui::RenderFactory_GdiPlus factory_;
  std::unique_ptr<ui::IRenderContext> context_;
  HFONT font_ready_ = nullptr;
  Gdiplus::Bitmap background_{kWidth, kHeight};
  Gdiplus::Bitmap button_{kButtonImageWidth, kButtonImageHeight};
  std::vector<RECT> buttons_ = ButtonRects();
  std::vector<Run> runs_ = TextRuns();
};

// The floor: the same images as Cairo surfaces, pieces scaled with Cairo, text with Pango.
class CairoFrame {
 public:
  CairoFrame()
      : target_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight)),
        cr_(cairo_create(target_)),
        background_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight)),
        button_(
            cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kButtonImageWidth, kButtonImageHeight)),
        layout_(pango_cairo_create_layout(cr_)) {
    MakeImages();
    PangoFontDescription* font = pango_font_description_from_string(kFace);
    // An absolute size is in device units, so this is 14 pixels whatever the font resolution; a
    // size in points would vary with it.
    pango_font_description_set_absolute_size(font, 14 * PANGO_SCALE);
    pango_layout_set_font_description(layout_, font);
    pango_font_description_free(font);
    // Converted once here, so that the timed Paint does not include the change to UTF-8.
    for (const Run& run : TextRuns()) {
      std::string utf8;
      for (wchar_t c : run.text)
        AppendUtf8(static_cast<unsigned>(c), utf8);
      runs_.push_back({run.rect, utf8});
    }
  }
  ~CairoFrame() {
    g_object_unref(layout_);
    cairo_surface_destroy(button_);
    cairo_surface_destroy(background_);
    cairo_destroy(cr_);
    cairo_surface_destroy(target_);
  }

  void Paint() {
    cairo_set_source_surface(cr_, background_, 0, 0);
    cairo_paint(cr_);
    for (const RECT& dest : buttons_)
      PaintNineGrid(dest);
    // The framework side's text color 0xFFF0E6D2 as fractions: 240, 230 and 210 over 255.
    cairo_set_source_rgba(cr_, 0.94, 0.9, 0.82, 1);
    for (const auto& [rect, text] : runs_) {
      pango_layout_set_text(layout_, text.c_str(), static_cast<int>(text.size()));
      int width = 0;
      int height = 0;
      pango_layout_get_pixel_size(layout_, &width, &height);
      // Centers the text vertically, as DT_VCENTER asks on the other side: a layout 20 pixels high
      // in a 24-pixel rectangle starts 2 pixels down.
      cairo_move_to(cr_, rect.left, rect.top + (rect.bottom - rect.top - height) / 2.0);
      pango_cairo_show_layout(cr_, layout_);
    }
  }

 private:
  // Writes one, two or three bytes, so c must not exceed U+FFFF, which holds for the texts of
  // TextRuns. For example, U+0627 becomes D8 A7 and U+5F00 becomes E5 BC 80.
  static void AppendUtf8(unsigned c, std::string& out) {
    if (c < 0x80) {
      out += static_cast<char>(c);
      return;
    }
    if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
      return;
    }
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }

  void MakeImages() {
    cairo_t* cr = cairo_create(background_);
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0, 0, 0, kHeight);
    cairo_pattern_add_color_stop_rgb(gradient, 0, 20 / 255.0, 24 / 255.0, 40 / 255.0);
    cairo_pattern_add_color_stop_rgb(gradient, 1, 90 / 255.0, 60 / 255.0, 30 / 255.0);
    cairo_set_source(cr, gradient);
    cairo_paint(cr);
    cairo_pattern_destroy(gradient);
    cairo_destroy(cr);
    cr = cairo_create(button_);
    cairo_set_source_rgb(cr, 200 / 255.0, 160 / 255.0, 60 / 255.0);
    cairo_paint(cr);
    cairo_set_source_rgba(cr, 60 / 255.0, 40 / 255.0, 20 / 255.0, 230 / 255.0);
    // SOURCE replaces what is there, so the face keeps its own alpha of 230 instead of blending
    // with the edge color.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_rectangle(cr, 2, 2, kButtonImageWidth - 4, kButtonImageHeight - 4);
    cairo_fill(cr);
    cairo_destroy(cr);
  }

  // One piece of the source stretched onto one piece of the destination.
  void PaintPiece(double dx,
                  double dy,
                  double dw,
                  double dh,
                  double sx,
                  double sy,
                  double sw,
                  double sh) {
    // Skips pieces that have no area, which also keeps the scale below from dividing by zero. A
    // destination 10 pixels wide would give a middle column of 10 - 16 = -6.
    if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0)
      return;
    // The clip and the transform would otherwise carry over into the next piece.
    cairo_save(cr_);
    cairo_rectangle(cr_, dx, dy, dw, dh);
    cairo_clip(cr_);
    cairo_translate(cr_, dx, dy);
    cairo_scale(cr_, dw / sw, dh / sh);
    // Units are now source pixels with the piece's corner at the origin, so the image moves back
    // by (sx, sy). For a middle piece with sx = 8, sw = 44 and dw = 124, source x 8 lands on dx
    // and 52 on dx + 124; the clip hides the rest of the image.
    cairo_set_source_surface(cr_, button_, -sx, -sy);
    // The filter belongs to the pattern that the call above has just created, so it has to be set
    // again for each piece.
    cairo_pattern_set_filter(cairo_get_source(cr_), CAIRO_FILTER_GOOD);
    cairo_paint(cr_);
    cairo_restore(cr_);
  }

  // Cuts source and destination at the same corner distance, so the corners keep their 8 by 8 size
  // and only the pieces between them stretch. For a 140 by 44 button the middle column grows from
  // 44 to 124 pixels and the middle row from 14 to 28.
  void PaintNineGrid(const RECT& dest) {
    const double c = kCorner;
    const double sw = kButtonImageWidth;
    const double sh = kButtonImageHeight;
    const double dw = dest.right - dest.left;
    const double dh = dest.bottom - dest.top;
    const double xs[] = {0, c, sw - c, sw};
    const double ys[] = {0, c, sh - c, sh};
    const double dxs[] = {0, c, dw - c, dw};
    const double dys[] = {0, c, dh - c, dh};
    for (int row = 0; row < 3; ++row) {
      for (int column = 0; column < 3; ++column) {
        PaintPiece(dest.left + dxs[column], dest.top + dys[row], dxs[column + 1] - dxs[column],
                   dys[row + 1] - dys[row], xs[column], ys[row], xs[column + 1] - xs[column],
                   ys[row + 1] - ys[row]);
      }
    }
  }

  // The order of declaration is the order of initialization: cr_ needs target_, and layout_ needs
  // cr_.
  cairo_surface_t* target_;
  cairo_t* cr_;
  cairo_surface_t* background_;
  cairo_surface_t* button_;
  PangoLayout* layout_;
  std::vector<RECT> buttons_ = ButtonRects();
  std::vector<std::pair<RECT, std::string>> runs_;
};

}  // namespace

int main(int argc, char** argv) {
  int frames = argc > 1 ? std::atoi(argv[1]) : 200;
  // Text that is not a number gives 0 from atoi, so it falls back to the default just as zero and
  // negative counts do.
  if (frames <= 0)
    frames = 200;
  FrameworkFrame framework;
  CairoFrame floor;
  double ours = MillisecondsPerFrame(frames, [&] { framework.Paint(); });
  double direct = MillisecondsPerFrame(frames, [&] { floor.Paint(); });
  // Checked after the timing because the ink is read from the last frame painted. Without text the
  // framework would have done less work than the floor, and the ratio would mean nothing.
  if (!framework.font_ready() || framework.InkInFirstRun() == 0) {
    std::fprintf(stderr, "the framework's frame drew no text (is \"%s\" installed?)\n", kFace);
    return 1;
  }
  std::printf("1340x750 frame: background, 40 nine-grid buttons, 60 text runs (%d frames)\n",
              frames);
  std::printf("  framework render layer  %8.3f ms per frame\n", ours);
  std::printf("  Cairo and Pango direct  %8.3f ms per frame\n", direct);
  // The goal is only printed: a ratio above it does not change the exit code.
  std::printf("  ratio                   %8.2f (goal: at most 1.50, and well under 16 ms)\n",
              direct > 0 ? ours / direct : 0.0);
  return 0;
}

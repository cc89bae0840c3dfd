/*
 * Gives code that draws with Cairo and Pango access to what lies behind GDI handles. Each getter
 * looks up its handle, answers false when that fails or the output is null, and otherwise fills
 * the caller's struct. True does not promise pixels: the surface can still be null and has to be
 * tested. Clip rectangles and the LOGFONTW are copies, so later changes to the DC or font do not
 * reach them.
 */
#include "platform/gdi/dc_internals.h"

#include <pango/pango.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/gdi/gdi_objects.h"
#include "platform/win32/native_path.h"

namespace gdi {

namespace {

constexpr int kDefaultPixelSize = 12;
// Pango keeps sizes in 1/1024 of a pixel within an int.
constexpr int64_t kMaxPixelSize = 0x7FFF;

int PangoWeightOf(LONG weight) {
  // Without this case a weight of 0 would be clamped up to thin; other weights are held to Pango's
  // range.
  if (weight <= 0)
    return PANGO_WEIGHT_NORMAL;
  return std::clamp<LONG>(weight, PANGO_WEIGHT_THIN, PANGO_WEIGHT_ULTRAHEAVY);
}

}  // namespace

bool GetDcDrawingTarget(HDC dc, DcDrawingTarget* target) {
  auto context = Find<DeviceContext>(dc);
  if (!context || !target)
    return false;
  BitmapObject* bitmap = context->PixelBitmap();
  target->surface = bitmap ? bitmap->surface() : nullptr;
  target->bottom_up = bitmap && bitmap->bottom_up();
  target->window_origin = context->state.window_origin;
  target->clip_rects = target->surface ? context->DrawableRegion().rects() : std::vector<RECT>();
  // Noted when the target is handed out, since the drawing then goes through Cairo and bypasses
  // the DC.
  if (target->surface && context->window)
    context->unpublished_drawing = true;
  return true;
}

bool GetBitmapSurface(HBITMAP bitmap, BitmapSurface* pixels) {
  auto object = Find<BitmapObject>(bitmap);
  if (!object || !pixels)
    return false;
  pixels->surface = object->surface();
  pixels->bottom_up = object->surface() && object->bottom_up();
  return true;
}

bool GetFontLogFont(HFONT font, LOGFONTW* logfont) {
  auto object = Find<FontObject>(font);
  if (!object || !logfont)
    return false;
  *logfont = object->logfont;
  return true;
}

PangoFontDescription* NewPangoFontDescription(const LOGFONTW& logfont) {
  // The search ends at LF_FACESIZE, so a name that fills the array without a terminator is not
  // read past its end.
  std::wstring face(logfont.lfFaceName,
                    std::find(logfont.lfFaceName, logfont.lfFaceName + LF_FACESIZE, L'\0'));
  int64_t height = std::abs(int64_t{logfont.lfHeight});
  int64_t pixels = height == 0 ? kDefaultPixelSize : std::min(height, kMaxPixelSize);
  PangoFontDescription* description = pango_font_description_new();
  pango_font_description_set_family(description,
                                    face.empty() ? "Sans" : Utf8FromWide(face).c_str());
  pango_font_description_set_absolute_size(description, static_cast<double>(pixels) * PANGO_SCALE);
  pango_font_description_set_weight(description,
                                    static_cast<PangoWeight>(PangoWeightOf(logfont.lfWeight)));
  pango_font_description_set_style(description,
                                   logfont.lfItalic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  return description;
}

}  // namespace gdi

/*
 * Reads a host's character format member by member, each only when its mask bit is set, and turns
 * a height in twips into device pixels.
 */
#include "platform/textserv/text_style.h"

#include <algorithm>

#include "platform/win32/native_path.h"

namespace {

constexpr int kDefaultDpi = 96;
constexpr int64_t kTwipsPerInch = 1440;
// Beyond this a size is no line anybody reads, and Pango's integer units would overflow.
constexpr double kMaxPixelSize = 4096;

std::string FaceOf(const CHARFORMAT2W& format) {
  const WCHAR* face = format.szFaceName;
  // The search stops at the array's end, so a name that fills it without a NUL is still read
  // within bounds.
  std::wstring name(face, std::find(face, face + kFaceNameChars, L'\0'));
  return name.empty() ? std::string("Sans") : Utf8FromWide(name);
}

}  // namespace

TextStyle StyleFromCharFormat(const CHARFORMAT2W* format, int dpi) {
  TextStyle style;
  if (!format)
    return style;
  if (dpi <= 0)
    dpi = kDefaultDpi;
  DWORD mask = format->dwMask;
  if (mask & CFM_FACE)
    style.family = FaceOf(*format);
  if ((mask & CFM_SIZE) && format->yHeight > 0) {
    // Widened to 64 bits before the multiplication so that it cannot overflow. A height of 240
    // twips at 96 dpi gives 240 * 96 / 1440 = 16 pixels.
    double pixels = static_cast<double>(int64_t{format->yHeight} * dpi) / kTwipsPerInch;
    style.pixel_size = std::clamp(pixels, 1.0, kMaxPixelSize);
  }
  style.bold = (mask & CFM_BOLD) && (format->dwEffects & CFE_BOLD);
  style.italic = (mask & CFM_ITALIC) && (format->dwEffects & CFE_ITALIC);
  style.underline = (mask & CFM_UNDERLINE) && (format->dwEffects & CFE_UNDERLINE);
  if ((mask & CFM_COLOR) && !(format->dwEffects & CFE_AUTOCOLOR)) {
    style.automatic_colour = false;
    style.colour = format->crTextColor & 0x00FFFFFF;
  }
  return style;
}

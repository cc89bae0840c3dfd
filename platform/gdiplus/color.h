#pragma once

// A colour as GDI+ holds it: one ARGB word, alpha in the top byte, not premultiplied. A plain
// value; any thread.

#include "platform/gdiplus/gdiplus_types.h"

namespace Gdiplus {

class Color {
 public:
  enum {
    AlphaShift = 24,
    RedShift = 16,
    GreenShift = 8,
    BlueShift = 0,
  };
  enum : ARGB {
    AlphaMask = 0xff000000,
    RedMask = 0x00ff0000,
    GreenMask = 0x0000ff00,
    BlueMask = 0x000000ff,
  };
  static constexpr ARGB Black = 0xff000000;

  // Opaque black, as in GDI+.
  Color() = default;
  Color(ARGB argb) : argb_(argb) {}
  Color(BYTE red, BYTE green, BYTE blue) : argb_(MakeARGB(255, red, green, blue)) {}
  Color(BYTE alpha, BYTE red, BYTE green, BYTE blue) : argb_(MakeARGB(alpha, red, green, blue)) {}

  static ARGB MakeARGB(BYTE alpha, BYTE red, BYTE green, BYTE blue) {
    return ARGB{alpha} << AlphaShift | ARGB{red} << RedShift | ARGB{green} << GreenShift |
           ARGB{blue} << BlueShift;
  }

  BYTE GetAlpha() const { return static_cast<BYTE>(argb_ >> AlphaShift); }
  BYTE GetA() const { return GetAlpha(); }
  BYTE GetRed() const { return static_cast<BYTE>(argb_ >> RedShift); }
  BYTE GetR() const { return GetRed(); }
  BYTE GetGreen() const { return static_cast<BYTE>(argb_ >> GreenShift); }
  BYTE GetG() const { return GetGreen(); }
  BYTE GetBlue() const { return static_cast<BYTE>(argb_ >> BlueShift); }
  BYTE GetB() const { return GetBlue(); }
  ARGB GetValue() const { return argb_; }
  void SetValue(ARGB argb) { argb_ = argb; }

 private:
  ARGB argb_ = Black;
};

}  // namespace Gdiplus

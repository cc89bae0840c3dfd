#pragma once

// The GDI+ pixel formats an image can report, with their GDI+ values: the low byte is the
// format's index, the next its bits per pixel, and the flags above say indexed, alpha and so on.

#include "platform/win32/windows_types.h"

namespace Gdiplus {

using PixelFormat = INT;

constexpr PixelFormat PixelFormatIndexed = 0x00010000;
constexpr PixelFormat PixelFormatAlpha = 0x00040000;

constexpr PixelFormat PixelFormat1bppIndexed = 0x00030101;
constexpr PixelFormat PixelFormat4bppIndexed = 0x00030402;
constexpr PixelFormat PixelFormat8bppIndexed = 0x00030803;
constexpr PixelFormat PixelFormat16bppGrayScale = 0x00101004;
constexpr PixelFormat PixelFormat24bppRGB = 0x00021808;
constexpr PixelFormat PixelFormat32bppRGB = 0x00022009;
constexpr PixelFormat PixelFormat32bppARGB = 0x0026200A;
constexpr PixelFormat PixelFormat48bppRGB = 0x0010300C;
constexpr PixelFormat PixelFormat64bppARGB = 0x0034400D;

// ColorPalette's flags word: set when an entry of the palette is not opaque.
constexpr UINT PaletteFlagsHasAlpha = 0x0001;

}  // namespace Gdiplus

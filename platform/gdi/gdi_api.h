#pragma once

// Device contexts, 32-bit DIB sections, blits, clip regions and logical fonts, drawn with our own
// integer loops over premultiplied BGRA pixels (bytes blue, green, red, alpha). A DIB section is
// also a Cairo image surface, so that the GDI+ classes draw into the same pixels.
//
// GDI objects live on the UI thread: create, select, draw with and delete them there. A handle
// is checked before every use; one that is null, deleted or of the wrong kind fails the call as
// Windows fails it (FALSE, null, 0 or ERROR) and touches nothing.

#include "platform/win32/window_api.h"
#include "platform/win32/windows_types.h"

struct HDC__;
using HDC = HDC__*;
struct HBITMAP__;
using HBITMAP = HBITMAP__*;
struct HRGN__;
using HRGN = HRGN__*;
struct HFONT__;
using HFONT = HFONT__*;
using HGDIOBJ = void*;

struct BITMAPINFOHEADER {
  DWORD biSize;
  LONG biWidth;
  LONG biHeight;
  WORD biPlanes;
  WORD biBitCount;
  DWORD biCompression;
  DWORD biSizeImage;
  LONG biXPelsPerMeter;
  LONG biYPelsPerMeter;
  DWORD biClrUsed;
  DWORD biClrImportant;
};

struct RGBQUAD {
  BYTE rgbBlue;
  BYTE rgbGreen;
  BYTE rgbRed;
  BYTE rgbReserved;
};

struct BITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  RGBQUAD bmiColors[1];
};

struct BITMAP {
  LONG bmType;
  LONG bmWidth;
  LONG bmHeight;
  LONG bmWidthBytes;
  WORD bmPlanes;
  WORD bmBitsPixel;
  LPVOID bmBits;
};

struct BLENDFUNCTION {
  BYTE BlendOp;
  BYTE BlendFlags;
  BYTE SourceConstantAlpha;
  BYTE AlphaFormat;
};

constexpr int LF_FACESIZE = 32;

struct LOGFONTW {
  LONG lfHeight;
  LONG lfWidth;
  LONG lfEscapement;
  LONG lfOrientation;
  LONG lfWeight;
  BYTE lfItalic;
  BYTE lfUnderline;
  BYTE lfStrikeOut;
  BYTE lfCharSet;
  BYTE lfOutPrecision;
  BYTE lfClipPrecision;
  BYTE lfQuality;
  BYTE lfPitchAndFamily;
  WCHAR lfFaceName[LF_FACESIZE];
};

// Font records keep one; nothing here fills it.
struct TEXTMETRICW {
  LONG tmHeight;
  LONG tmAscent;
  LONG tmDescent;
  LONG tmInternalLeading;
  LONG tmExternalLeading;
  LONG tmAveCharWidth;
  LONG tmMaxCharWidth;
  LONG tmWeight;
  LONG tmOverhang;
  LONG tmDigitizedAspectX;
  LONG tmDigitizedAspectY;
  WCHAR tmFirstChar;
  WCHAR tmLastChar;
  WCHAR tmDefaultChar;
  WCHAR tmBreakChar;
  BYTE tmItalic;
  BYTE tmUnderlined;
  BYTE tmStruckOut;
  BYTE tmPitchAndFamily;
  BYTE tmCharSet;
};

constexpr DWORD SRCCOPY = 0x00CC0020;

constexpr int BLACKONWHITE = 1;
constexpr int WHITEONBLACK = 2;
constexpr int COLORONCOLOR = 3;
constexpr int HALFTONE = 4;

constexpr BYTE AC_SRC_OVER = 0x00;
constexpr BYTE AC_SRC_ALPHA = 0x01;

constexpr DWORD BI_RGB = 0;
constexpr UINT DIB_RGB_COLORS = 0;

constexpr int DEFAULT_GUI_FONT = 17;
constexpr BYTE DEFAULT_CHARSET = 1;
constexpr LONG FW_NORMAL = 400;

constexpr int LOGPIXELSX = 88;
constexpr int LOGPIXELSY = 90;

constexpr int RGN_AND = 1;
constexpr int RGN_OR = 2;
constexpr int RGN_XOR = 3;
constexpr int RGN_DIFF = 4;
constexpr int RGN_COPY = 5;

// Region types, as the clip calls answer them.
constexpr int ERROR = 0;
constexpr int NULLREGION = 1;
constexpr int SIMPLEREGION = 2;
constexpr int COMPLEXREGION = 3;

// Device contexts. A null `dc` makes a memory DC compatible with the screen. A new memory DC holds
// a 1 x 1 monochrome stock bitmap, the stock GUI font, window origin (0, 0) and no clip.
HDC CreateCompatibleDC(HDC dc);
BOOL DeleteDC(HDC dc);
// GetDC(null) is the screen, GetDC of a live window a DC of that window. The screen, and windows
// without pixels (message-only ones), have none: blits into them draw nothing, blits from them
// fail. A top-level window's DC draws into the window's pixels (window_paint_api.h). ReleaseDC
// answers 1 when it released the DC.
HDC GetDC(HWND window);
int ReleaseDC(HWND window, HDC dc);

// Bitmaps go into memory DCs only, and into one at a time; fonts go anywhere. Regions are selected
// with SelectClipRgn. Answers the object that was selected before, null on failure.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
// Refused (FALSE) while the object is selected into a DC or held by a DC's saved state. Stock
// objects stay; deleting one answers TRUE.
BOOL DeleteObject(HGDIOBJ object);
// A BITMAP for a bitmap, a LOGFONTW for a font; with a null buffer the size needed.
int GetObjectW(HANDLE object, int buffer_size, LPVOID buffer);
// Only DEFAULT_GUI_FONT: a sans face of height -12.
HGDIOBJ GetStockObject(int index);

// The saved state is the window origin, the clip, the font and the stretch mode; the selected
// bitmap is not part of it. SaveDC answers the new depth (0 on failure); RestoreDC takes a depth
// or, when negative, a count back from the top.
int SaveDC(HDC dc);
BOOL RestoreDC(HDC dc, int saved_dc);

// Device coordinates are logical ones less the window origin.
BOOL SetWindowOrgEx(HDC dc, int x, int y, POINT* old_origin);
BOOL OffsetWindowOrgEx(HDC dc, int dx, int dy, POINT* old_origin);
BOOL GetWindowOrgEx(HDC dc, POINT* origin);

// Only LOGPIXELSX and LOGPIXELSY; other indexes answer 0.
int GetDeviceCaps(HDC dc, int index);
// The DPI that every DC reports; 0 or less restores 96. Set by the display layer and by tests.
void SetScreenLogPixels(int dpi);

// Only 32 bits per pixel, BI_RGB, DIB_RGB_COLORS and no file mapping. The pixels start at zero;
// a positive height stores the bottom row first. At most 64 Mi pixels.
HBITMAP CreateDIBSection(HDC dc,
                         const BITMAPINFO* info,
                         UINT usage,
                         void** bits,
                         HANDLE section,
                         DWORD offset);

// The blits take logical coordinates on both sides and draw only inside the destination's clip.
// Negative extents (mirroring) are refused. BitBlt and StretchBlt know only SRCCOPY; their source
// rectangle is cut to the source bitmap by BitBlt and must lie inside it for StretchBlt.
BOOL BitBlt(HDC dest,
            int x,
            int y,
            int width,
            int height,
            HDC source,
            int source_x,
            int source_y,
            DWORD raster_operation);
// HALFTONE averages the source area under each destination pixel; the other modes take the
// source pixel under the destination pixel's centre.
int SetStretchBltMode(HDC dc, int mode);
BOOL StretchBlt(HDC dest,
                int x,
                int y,
                int width,
                int height,
                HDC source,
                int source_x,
                int source_y,
                int source_width,
                int source_height,
                DWORD raster_operation);
// The source is premultiplied; a different size is sampled as COLORONCOLOR does. Fails when the
// source rectangle leaves the source bitmap or overlaps the destination in the same bitmap.
BOOL AlphaBlend(HDC dest,
                int x,
                int y,
                int width,
                int height,
                HDC source,
                int source_x,
                int source_y,
                int source_width,
                int source_height,
                BLENDFUNCTION blend);

// Regions, in device coordinates. Corners are put in order; coordinates beyond GDI's 27 bits are
// cut to them.
HRGN CreateRectRgn(int left, int top, int right, int bottom);
HRGN CreateRectRgnIndirect(const RECT* rect);
// Like GDI's filled figures, the rounded rectangle leaves out its right and bottom edge: it covers
// [left, right - 1) x [top, bottom - 1), so callers pass right + 1 and bottom + 1. The corners are
// quarters of a width x height ellipse (cut to the rectangle); a pixel is in when its centre is.
// Null when the corner ellipse is taller than 65536 rows.
HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int width, int height);

// Only RGN_AND and RGN_COPY; a null region with RGN_COPY removes the clip. The region is copied.
// Answers the type of the new clip, ERROR on failure.
int ExtSelectClipRgn(HDC dc, HRGN region, int mode);
int SelectClipRgn(HDC dc, HRGN region);
// The rectangle is in logical coordinates.
int IntersectClipRect(HDC dc, int left, int top, int right, int bottom);
// The bounds of what drawing may touch (the clip within the bitmap), in logical coordinates.
int GetClipBox(HDC dc, RECT* box);

// The font keeps the LOGFONTW, face name cut to LF_FACESIZE - 1 characters.
HFONT CreateFontIndirectW(const LOGFONTW* logfont);

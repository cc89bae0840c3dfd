/*
 * Covers the state and lifetime of device contexts: selected objects, saved states, the window
 * origin, the screen DPI and the pairing of GetDC with ReleaseDC. SelectObject answers the object
 * it replaces, which the tests use to put the stock object back. A bitmap or font cannot be
 * deleted while a DC holds it, so it is deselected, or its DC deleted, before DeleteObject. A
 * refused RestoreDC or change of origin leaves the state as it was.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/gdi/gdi_api.h"
#include "platform/win32/window_api.h"
#include "tests/platform/gdi/test_dib.h"

namespace {

// Needs no DC. The caller owns the bitmap and deletes it; `bits`, if given, receives the address
// of pixels that belong to the bitmap.
HBITMAP MakeDib(int width, int height, void** bits = nullptr) {
  BITMAPINFO info = DibInfo(width, height);
  return CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, bits, nullptr, 0);
}

TEST(SelectObjectTest, AnswersThePreviouslySelectedBitmap) {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP first = MakeDib(2, 2);
  HBITMAP second = MakeDib(3, 3);

  // A new memory DC already holds a monochrome bitmap of 1 x 1, so the first selection answers
  // that one, and null is left to mean failure.
  HGDIOBJ stock = SelectObject(dc, first);
  ASSERT_NE(stock, nullptr);
  BITMAP description{};
  ASSERT_EQ(GetObjectW(stock, sizeof(description), &description), sizeof(BITMAP));
  EXPECT_EQ(description.bmWidth, 1);
  EXPECT_EQ(description.bmHeight, 1);
  EXPECT_EQ(description.bmBitsPixel, 1);
  EXPECT_EQ(description.bmBits, nullptr);

  EXPECT_EQ(SelectObject(dc, second), first);
  // Selecting the bitmap that is already in the DC is no error; it is its own predecessor.
  EXPECT_EQ(SelectObject(dc, second), second);
  EXPECT_EQ(SelectObject(dc, stock), second);

  // Every memory DC starts with the same stock bitmap.
  HDC other = CreateCompatibleDC(dc);
  // `dc` gave `first` up when `second` replaced it, so another DC may take it.
  EXPECT_EQ(SelectObject(other, first), stock);
  EXPECT_EQ(SelectObject(other, stock), first);

  EXPECT_TRUE(DeleteDC(other));
  EXPECT_TRUE(DeleteDC(dc));
  EXPECT_TRUE(DeleteObject(first));
  EXPECT_TRUE(DeleteObject(second));
}

TEST(SelectObjectTest, HoldsABitmapInOneDcAndKeepsItAliveThere) {
  HDC dc = CreateCompatibleDC(nullptr);
  HDC other = CreateCompatibleDC(nullptr);
  void* bits = nullptr;
  HBITMAP bitmap = MakeDib(2, 2, &bits);
  HGDIOBJ stock = SelectObject(dc, bitmap);

  // A bitmap can be in one DC at a time. The refusal leaves the stock bitmap in `other`, as the
  // selection after DeleteDC shows.
  EXPECT_EQ(SelectObject(other, bitmap), nullptr);
  // The deletion is refused, not put off: handle and pixel address are still good below, and the
  // bitmap has to be deleted again later.
  EXPECT_FALSE(DeleteObject(bitmap));
  BITMAP description{};
  EXPECT_EQ(GetObjectW(bitmap, sizeof(description), &description), sizeof(BITMAP));
  EXPECT_EQ(description.bmBits, bits);

  // Deleting the DC lets the bitmap go.
  EXPECT_TRUE(DeleteDC(dc));
  EXPECT_EQ(SelectObject(other, bitmap), stock);
  EXPECT_EQ(SelectObject(other, stock), bitmap);
  EXPECT_TRUE(DeleteObject(bitmap));
  EXPECT_EQ(GetObjectW(bitmap, sizeof(description), &description), 0);
  EXPECT_TRUE(DeleteDC(other));
}

TEST(SelectObjectTest, SwapsFontsAndKeepsSelectedOnesAlive) {
  HDC dc = CreateCompatibleDC(nullptr);
  LOGFONTW logfont{};
  logfont.lfHeight = -14;
  HFONT font = CreateFontIndirectW(&logfont);

  HGDIOBJ stock = SelectObject(dc, font);
  EXPECT_EQ(stock, GetStockObject(DEFAULT_GUI_FONT));
  EXPECT_FALSE(DeleteObject(font));
  EXPECT_EQ(SelectObject(dc, stock), font);

  // A saved state holds the font too.
  SelectObject(dc, font);
  ASSERT_EQ(SaveDC(dc), 1);
  SelectObject(dc, stock);
  // The stock font is current again, so only the saved state holds `font`. Deleting it now would
  // leave RestoreDC with a dead handle to select.
  EXPECT_FALSE(DeleteObject(font));
  ASSERT_TRUE(RestoreDC(dc, -1));
  EXPECT_EQ(SelectObject(dc, stock), font);
  EXPECT_TRUE(DeleteObject(font));

  // Deleting a stock object answers success but does nothing; the same handle is still handed out
  // afterwards.
  EXPECT_TRUE(DeleteObject(stock));
  EXPECT_EQ(GetStockObject(DEFAULT_GUI_FONT), stock);
  EXPECT_EQ(GetStockObject(0), nullptr);
  EXPECT_TRUE(DeleteDC(dc));
}

TEST(GetObjectTest, DescribesADibSection) {
  void* bits = nullptr;
  // The negative height asks for rows from the top down. The description gives it as plain 3, so
  // the row order cannot be read from a BITMAP.
  HBITMAP bitmap = MakeDib(5, -3, &bits);
  // Four LONGs of 4 bytes, two WORDs, 4 bytes of padding and a pointer of 8: the 64-bit Windows
  // layout, which breaks if LONG becomes 8 bytes wide.
  static_assert(sizeof(BITMAP) == 32);

  // Without a buffer the call answers the size it needs.
  EXPECT_EQ(GetObjectW(bitmap, 0, nullptr), sizeof(BITMAP));
  BITMAP description;
  // Filled with a pattern, so that a field the call forgets, such as bmType, does not pass as
  // zero.
  std::memset(&description, 0xAB, sizeof(description));
  ASSERT_EQ(GetObjectW(bitmap, sizeof(description), &description), sizeof(BITMAP));
  EXPECT_EQ(description.bmType, 0);
  EXPECT_EQ(description.bmWidth, 5);
  EXPECT_EQ(description.bmHeight, 3);
  EXPECT_EQ(description.bmWidthBytes, 20);
  EXPECT_EQ(description.bmPlanes, 1);
  EXPECT_EQ(description.bmBitsPixel, 32);
  EXPECT_EQ(description.bmBits, bits);

  // A short buffer gets nothing.
  BITMAP short_buffer{};
  EXPECT_EQ(GetObjectW(bitmap, sizeof(BITMAP) - 1, &short_buffer), 0);
  EXPECT_EQ(short_buffer.bmWidth, 0);
  EXPECT_EQ(GetObjectW(bitmap, -1, &short_buffer), 0);
  EXPECT_TRUE(DeleteObject(bitmap));
}

TEST(SaveDcTest, RestoresByDepthOrCountBack) {
  HDC dc = CreateCompatibleDC(nullptr);
  POINT origin{};
  // SaveDC answers the new depth, and the state at depth n holds the origin n, which tells the
  // states apart below.
  for (int depth = 1; depth <= 3; ++depth) {
    SetWindowOrgEx(dc, depth, 0, nullptr);
    EXPECT_EQ(SaveDC(dc), depth);
  }
  SetWindowOrgEx(dc, 9, 0, nullptr);

  // With three states saved, 1 to 3 count from the oldest and -1 to -3 from the newest. 0 and
  // anything beyond is refused, and the origin stays 9.
  EXPECT_FALSE(RestoreDC(dc, 0));
  EXPECT_FALSE(RestoreDC(dc, 4));
  EXPECT_FALSE(RestoreDC(dc, -4));
  GetWindowOrgEx(dc, &origin);
  EXPECT_EQ(origin.x, 9);

  EXPECT_TRUE(RestoreDC(dc, -1));
  GetWindowOrgEx(dc, &origin);
  EXPECT_EQ(origin.x, 3);
  // Depth 1 drops everything saved after it.
  EXPECT_TRUE(RestoreDC(dc, 1));
  GetWindowOrgEx(dc, &origin);
  EXPECT_EQ(origin.x, 1);
  // Restoring depth 1 used up that state too, so nothing is left to restore and the next save is
  // depth 1 again.
  EXPECT_FALSE(RestoreDC(dc, -1));
  EXPECT_EQ(SaveDC(dc), 1);
  EXPECT_TRUE(DeleteDC(dc));
}

TEST(WindowOriginTest, SetsOffsetsAndAnswersTheOldOrigin) {
  HDC dc = CreateCompatibleDC(nullptr);
  POINT old{-1, -1};
  EXPECT_TRUE(SetWindowOrgEx(dc, 10, 20, &old));
  EXPECT_EQ(old.x, 0);
  EXPECT_EQ(old.y, 0);
  // The offset is added to the origin, 10 - 3 = 7 and 20 + 5 = 25, and `old` receives the values
  // from before.
  EXPECT_TRUE(OffsetWindowOrgEx(dc, -3, 5, &old));
  EXPECT_EQ(old.x, 10);
  EXPECT_EQ(old.y, 20);
  POINT origin{};
  EXPECT_TRUE(GetWindowOrgEx(dc, &origin));
  EXPECT_EQ(origin.x, 7);
  EXPECT_EQ(origin.y, 25);
  EXPECT_FALSE(GetWindowOrgEx(dc, nullptr));

  // Beyond GDI's 27 bits of coordinates.
  EXPECT_FALSE(SetWindowOrgEx(dc, 1 << 28, 0, nullptr));
  // 25 + 0x7FFFFFFF does not fit in 32 bits; the call is refused and the origin stays (7, 25).
  EXPECT_FALSE(OffsetWindowOrgEx(dc, 0, 0x7FFFFFFF, nullptr));
  EXPECT_TRUE(GetWindowOrgEx(dc, &origin));
  EXPECT_EQ(origin.x, 7);
  EXPECT_EQ(origin.y, 25);
  EXPECT_TRUE(DeleteDC(dc));
}

TEST(DeviceCapsTest, AnswersTheScreenDpi) {
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSX), 96);
  EXPECT_EQ(GetDeviceCaps(memory, LOGPIXELSY), 96);

  // The DPI is one setting for all DCs, so those made earlier answer the new value at once. It
  // outlives the test, so it has to be reset; 0 brings back 96.
  SetScreenLogPixels(144);
  EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSX), 144);
  EXPECT_EQ(GetDeviceCaps(memory, LOGPIXELSY), 144);
  SetScreenLogPixels(0);
  EXPECT_EQ(GetDeviceCaps(memory, LOGPIXELSX), 96);

  constexpr int kHorizontalResolution = 8;
  // An index that is not served answers 0.
  EXPECT_EQ(GetDeviceCaps(memory, kHorizontalResolution), 0);
  EXPECT_TRUE(DeleteDC(memory));
  EXPECT_EQ(ReleaseDC(nullptr, screen), 1);
}

LRESULT QuietProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return DefWindowProcW(window, message, wparam, lparam);
}

TEST(GetDcTest, GivesDisplayDcsThatGoBackWithReleaseDc) {
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof(window_class);
  window_class.lpfnWndProc = QuietProc;
  window_class.lpszClassName = L"GdiTestWindow";
  RegisterClassExW(&window_class);
  // A message-only window is never shown, but it is enough to ask for a DC.
  HWND window = CreateWindowExW(0, L"GdiTestWindow", nullptr, 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                nullptr, nullptr);
  ASSERT_NE(window, nullptr);

  HDC window_dc = GetDC(window);
  ASSERT_NE(window_dc, nullptr);
  HBITMAP bitmap = MakeDib(1, 1);
  // Only a memory DC takes a bitmap; a display DC refuses it.
  EXPECT_EQ(SelectObject(window_dc, bitmap), nullptr);
  // A DC from GetDC goes back through ReleaseDC, with the window it was taken for. DeleteDC and a
  // release for another window are refused and leave it valid; the right release works once.
  EXPECT_FALSE(DeleteDC(window_dc));
  EXPECT_EQ(ReleaseDC(nullptr, window_dc), 0);
  EXPECT_EQ(ReleaseDC(window, window_dc), 1);
  EXPECT_EQ(ReleaseDC(window, window_dc), 0);

  EXPECT_TRUE(DestroyWindow(window));
  EXPECT_EQ(GetDC(window), nullptr);
  EXPECT_TRUE(DeleteObject(bitmap));
}

}  // namespace

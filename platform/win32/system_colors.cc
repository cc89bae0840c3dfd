/*
 * Gives fixed colours as 0x00BBGGRR, so 0x00D77800 is blue 0xD7, green 0x78, red 0.
 */
#include "platform/win32/system_colors_api.h"

COLORREF GetSysColor(int index) {
  switch (index) {
    case COLOR_WINDOW:
    case COLOR_HIGHLIGHTTEXT:
      return 0x00FFFFFF;
    case COLOR_HIGHLIGHT:
      return 0x00D77800;
    case COLOR_GRAYTEXT:
      return 0x006D6D6D;
    default:
      return 0x00000000;
  }
}

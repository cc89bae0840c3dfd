#pragma once

// The display scale in percent. Skins are written for 96 DPI; every length from a skin, a font
// size or code that says so goes through ScaleInt or ScaleRect. Set at start-up and when a
// window's monitor changes its DPI; read on the UI thread.

#include "platform/win32/windows_types.h"

namespace ui {

class DpiScale {
 public:
  static DpiScale& GetInstance();

  // Unchanged at 100 or while not aware; else value * scale / 100, halves away from zero (-1
  // when that does not fit).
  int ScaleInt(int value) const;
  // Position and size are scaled apart, so right = scaled left + scaled width.
  void ScaleRect(RECT& rect) const;

  int scale = 100;
  bool aware = false;

 private:
  bool Scales() const { return aware && scale != 100; }
};

}  // namespace ui

#pragma once

// Clips kept in the DC itself: each Create saves the DC's state and narrows its clip, each
// ClearClip restores the last saved state. UI thread only.

#include "ui/render/render_interfaces.h"

namespace ui {

class GdiClip : public IClip {
 public:
  void CreateClip(HDC dc, const RECT& rect) override;
  void CreateRoundClip(HDC dc, const RECT& rect, int width, int height) override;
  void ClearClip(HDC dc) override;
};

}  // namespace ui

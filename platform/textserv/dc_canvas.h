#pragma once

// A Cairo context on the pixels of one of our DCs, in the DC's logical coordinates (its window
// origin applied) and clipped to what the DC lets drawing touch. UI thread only.

#include <memory>

#include "platform/gdi/gdi_api.h"

typedef struct _cairo cairo_t;

class DcCanvas {
 public:
  // Null for a handle that is no live DC.
  static std::unique_ptr<DcCanvas> Open(HDC dc);
  ~DcCanvas();
  DcCanvas(const DcCanvas&) = delete;
  DcCanvas& operator=(const DcCanvas&) = delete;

  // Null when the DC has no 32-bit pixels or nothing of it may be drawn.
  cairo_t* cr() const { return cr_; }
  // Narrows the clip to a rectangle in logical coordinates.
  void ClipTo(const RECT& rect);

 private:
  DcCanvas() = default;

  cairo_t* cr_ = nullptr;
};

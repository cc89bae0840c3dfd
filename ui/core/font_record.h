#pragma once

// One global font: the GDI font, the face actually used, the DPI-scaled size and styles, and the
// GDI+ font text is drawn with. Owned by GlobalManager's font map. UI thread only.

#include <string>

#include "platform/gdi/gdi_api.h"

namespace Gdiplus {
class Font;
}  // namespace Gdiplus

namespace ui {

struct FontRecord {
  FontRecord() = default;
  FontRecord(const FontRecord&) = delete;
  FontRecord& operator=(const FontRecord&) = delete;
  // Deletes the GDI font and the GDI+ font.
  ~FontRecord();

  HFONT font = nullptr;
  std::wstring face;
  int size = 0;
  bool bold = false;
  bool underline = false;
  bool italic = false;
  TEXTMETRICW metrics = {};
  Gdiplus::Font* gdiplus_font = nullptr;
};

}  // namespace ui

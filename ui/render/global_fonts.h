#pragma once

// What GlobalManager's fonts keep beside the font map: whether each UI font face was found at
// start-up, and the probe that finds them. UI thread only.

#include <string>

#include "launcher/system/ui_font_faces.h"
#include "platform/gdi/gdi_api.h"

namespace ui {

// Beside each of UiFontFaces: true when the start-up probe found that face. False at start.
extern bool ui_font_face_present[kUiFontFaceCount];

// The face the UI falls back to when a UI face is missing; the windows' own fonts use it too.
const std::wstring& GetDefaultFontFace();

// Probes the regular, bold and italic face of the family that starts at `regular`, in that
// order, on one logical font that is never reset: each non-empty face is copied in, bold adds
// 700 to the weight and italic sets lfItalic, so the italic probe keeps the bold weight. A face's
// flag is set from whether GDI+ made a font of it on `dc`; an empty face keeps its flag.
void ProbeUiFontFamily(HDC dc, UiFontFaceIndex regular, LOGFONTW& logfont);

}  // namespace ui

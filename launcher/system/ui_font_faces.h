#pragma once

// The face names the UI draws its "system" and "button" faces with, and whether its text is
// drawn anti-aliased. Set by the font installer on the UI thread, read by the UI's fonts and text
// drawing there.

#include <string>

enum UiFontFaceIndex {
  kSystemRegularFace,
  kSystemBoldFace,
  kSystemItalicFace,
  kButtonRegularFace,
  kButtonBoldFace,
  kButtonItalicFace,
  kUiFontFaceCount,
};

// Empty until the fonts are installed; the UI then uses its default face.
extern std::wstring UiFontFaces[kUiFontFaceCount];
extern bool text_anti_alias_enabled;

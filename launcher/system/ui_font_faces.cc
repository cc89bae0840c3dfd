/*
 * Defines the shared face names and the anti-alias flag, initially off.
 */
#include "launcher/system/ui_font_faces.h"

std::wstring UiFontFaces[kUiFontFaceCount];
bool text_anti_alias_enabled = false;

// Placeholder bodies until the window manager lands; each answers failure or nothing.

#include "platform/gdiplus/common_controls_api.h"

void InitCommonControls() {}

#pragma once

// X cursors for the system cursors: each is made once per process and kept.

#include "platform/win32/cursor_api.h"

struct _XDisplay;

// The X cursor showing `cursor`; an invisible one for null, the arrow for an unknown id. The
// caller holds the display lock.
unsigned long DisplayCursor(_XDisplay* display, HCURSOR cursor);

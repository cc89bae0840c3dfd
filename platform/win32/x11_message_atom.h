#pragma once

// The ClientMessage type that carries a window message between the launcher's X windows: id,
// wParam and lParam in 32-bit halves (a copy-data block: its sender, the property's atom and the
// block's size).
inline constexpr char kMessageAtom[] = "_ZOR_WINDOW_MESSAGE";

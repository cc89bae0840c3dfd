#pragma once

// Writes a window's frame over the neutral desktop colour as an opaque PNG.

#include <string>

#include "tools/x_driver/window_frame.h"

bool WriteFramePng(const WindowFrame& frame, const std::string& path);

#pragma once

// The picture of a tool tip: its text laid out with Pango on a pale background inside a
// one-pixel border, as premultiplied BGRA rows.

#include <cstdint>
#include <string>
#include <vector>

struct ToolTipPicture {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
};

// Lines wrap at `max_width` pixels of the whole tip when it is positive. "\r\n" and "\n" break
// lines.
ToolTipPicture PaintToolTip(const std::wstring& text, int max_width);

#pragma once

// What the line is drawn with, taken from the host's character format at a device's DPI.

#include <string>

#include "platform/textserv/text_formats.h"

struct TextStyle {
  std::string family = "Sans";
  double pixel_size = 12;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  // Without a colour the window text colour applies.
  bool automatic_colour = true;
  COLORREF colour = 0;
};

// A null format, or members its mask leaves out, keep the defaults above. A dpi of 0 or less is
// taken as 96.
TextStyle StyleFromCharFormat(const CHARFORMAT2W* format, int dpi);

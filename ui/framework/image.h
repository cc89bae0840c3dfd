#pragma once

// One picture a control draws: the skin's attribute text, where and which part of the image to
// draw, and the decoded image once it is loaded (shared with every control showing that file).
// Lives on the UI thread.

#include <memory>
#include <string>

#include "platform/win32/windows_types.h"

namespace ui {

class ImageInfo;

class Image {
 public:
  Image() { Init(); }

  void Init();
  // Back to the defaults of a skin value; the loaded image stays.
  void Reset();
  // Drops the loaded image and the state of its animation.
  void ClearCache();

  std::wstring attribute_text;
  std::wstring file_name;
  RECT dest = {-1, -1, -1, -1};
  RECT source = {-1, -1, -1, -1};
  RECT corner = {0, 0, 0, 0};
  BYTE fade = 255;
  bool xtiled = false;
  bool ytiled = false;
  int play_count = -1;
  std::shared_ptr<ImageInfo> image_info;
  int current_frame = 0;
  bool playing = false;
  int loops_played = 0;
};

// Where an image goes in a control at `position`: its dest taken relative to the control when
// all four values are set, else the whole control.
RECT ImageDestRect(const Image& image, const RECT& position);
// The part of a width x height image to draw: its source when all four values are set, else all.
RECT ImageSourceRect(const Image& image, int width, int height);

// How long an animated image shows a frame whose delay is `delay` hundredths of a second: very
// short delays are slowed down, as browsers do with such files.
int FrameDelayMilliseconds(int delay);
// Whether an animated image may start or go on by its play count: below 0 endlessly, 0 only while
// already playing (so it never starts), else while it has played fewer loops than that.
bool CanPlayFrames(const Image& image);

// Reads pairs such as file='bk.png' corner='4,4,4,4' into the image; stops at the first malformed
// pair, keeping those before it. Text without pairs leaves the file name as it is.
void ParseImageAttributes(Image& image, const std::wstring& text);

}  // namespace ui

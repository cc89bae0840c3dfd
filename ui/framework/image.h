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

// Reads pairs such as file='bk.png' corner='4,4,4,4' into the image; stops at the first malformed
// pair, keeping those before it. Text without pairs leaves the file name as it is.
void ParseImageAttributes(Image& image, const std::wstring& text);

}  // namespace ui

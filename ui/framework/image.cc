#include "ui/framework/image.h"

namespace ui {

void Image::Init() {
  attribute_text.clear();
  file_name.clear();
  dest = source = corner = {0, 0, 0, 0};
  image_info.reset();
  current_frame = 0;
  playing = false;
  loops_played = 0;
  Reset();
}

void Image::Reset() {
  attribute_text.clear();
  file_name.clear();
  fade = 255;
  xtiled = false;
  ytiled = false;
  dest = {-1, -1, -1, -1};
  source = {-1, -1, -1, -1};
  corner = {0, 0, 0, 0};
  play_count = -1;
}

void Image::ClearCache() {
  image_info.reset();
  current_frame = 0;
  playing = false;
  loops_played = 0;
}

void ParseImageAttributes(Image& /*image*/, const std::wstring& /*text*/) {}

}  // namespace ui

#pragma once

// What every decoder result must hold, checked by the fuzz targets: a failure has a reason and
// no frames; a success has whole frames of premultiplied pixels and a delay per frame when it
// has more than one.

#include <cstdlib>

#include "platform/gdiplus/decoded_image.h"

inline void CheckDecodedImage(const image_decoding::DecodeResult& result) {
  const image_decoding::DecodedImage& image = result.image;
  if (!result.ok()) {
    if (!image.frames.empty()) {
      std::abort();
    }
    return;
  }
  size_t frame_size = size_t{image.width} * image.height * 4;
  bool delays_fit = image.frames.size() == 1 ? image.frame_delays.empty()
                                             : image.frame_delays.size() == image.frames.size();
  if (image.frames.empty() || image.frames.size() > image_decoding::kMaxFrames || !delays_fit ||
      frame_size == 0) {
    std::abort();
  }
  for (const std::vector<uint8_t>& frame : image.frames) {
    if (frame.size() != frame_size) {
      std::abort();
    }
    for (size_t at = 0; at < frame.size(); at += 4) {
      uint8_t alpha = frame[at + 3];
      if (frame[at] > alpha || frame[at + 1] > alpha || frame[at + 2] > alpha) {
        std::abort();
      }
    }
  }
}

#pragma once

// Writes premultiplied BGRA pixels as an opaque PNG over a checkerboard, so that what a layered
// window leaves transparent shows as such.

#include <cstdint>
#include <string>
#include <vector>

bool WritePresentedPng(const std::string& path,
                       const std::vector<uint32_t>& pixels,
                       int width,
                       int height,
                       uint8_t constant_alpha);

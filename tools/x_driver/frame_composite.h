#pragma once

// A window's frame as it would look on a plain desktop: its premultiplied pixels over one
// opaque colour, so that its shadow and rounded corners show as the player sees them with a
// compositor.

#include <cstdint>
#include <vector>

// The desktop behind every picture: a neutral mid grey, light enough for the shadow to show.
inline constexpr uint32_t kNeutralDesktop = 0x8C9096;

// Opaque 0xFFRRGGBB words, one per pixel.
std::vector<uint32_t> CompositeOver(const std::vector<uint32_t>& premultiplied_argb,
                                    uint32_t desktop_rgb);

#pragma once

// Converts UTF-8 into wide text in one pass, straight into a buffer of the caller's, for the skin
// parser's document. Invalid sequences become U+FFFD exactly as the platform's MultiByteToWideChar
// makes them; use that for anything that is not a hot path.

#include <cstddef>

namespace ui {

// Writes at most `size` characters to `out` (one per byte in the worst case) and returns how many
// it wrote. Adds no terminator.
size_t Utf8ToWide(const char* bytes, size_t size, wchar_t* out);

}  // namespace ui

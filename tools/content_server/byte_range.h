#pragma once

// The single byte range of a Range request header, resolved against the size of the answer.

#include <cstdint>
#include <string>

struct ByteRange {
  enum class Kind {
    kWhole,          // no usable range: the whole answer with status 200
    kPartial,        // [first, last] with status 206
    kUnsatisfiable,  // status 416
  };
  Kind kind = Kind::kWhole;
  int64_t first = 0;
  int64_t last = 0;  // inclusive
};

// A header that is missing, malformed or names several ranges gives kWhole, as a server may
// ignore such a header; a range that starts beyond the end gives kUnsatisfiable.
ByteRange ResolveByteRange(const std::string& header, int64_t size);

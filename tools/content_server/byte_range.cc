/*
 * Turns a Range header and a body size into the inclusive offsets to send. The text is split at
 * its first dash, each side is parsed strictly, and the result is clamped to the body.
 */
#include "tools/content_server/byte_range.h"

#include <cctype>
#include <limits>

namespace {

// Digits only, no sign or blank; false when empty or beyond int64.
bool ParseOffset(const std::string& text, int64_t& value) {
  if (text.empty())
    return false;
  value = 0;
  for (char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c)))
      return false;
    int digit = c - '0';
    // Tests for overflow before multiplying, since signed overflow would be undefined.
    if (value > (std::numeric_limits<int64_t>::max() - digit) / 10)
      return false;
    value = value * 10 + digit;
  }
  return true;
}

ByteRange Partial(int64_t first, int64_t last) {
  ByteRange range;
  range.kind = ByteRange::Kind::kPartial;
  range.first = first;
  range.last = last;
  return range;
}

}  // namespace

ByteRange ResolveByteRange(const std::string& header, int64_t size) {
  const std::string prefix = "bytes=";
  if (header.compare(0, prefix.size(), prefix) != 0)
    return {};
  std::string spec = header.substr(prefix.size());
  size_t dash = spec.find('-');
  if (dash == std::string::npos || spec.find(',') != std::string::npos)
    return {};
  std::string first_text = spec.substr(0, dash);
  std::string last_text = spec.substr(dash + 1);
  int64_t first = 0;
  int64_t last = 0;
  if (first_text.empty()) {
    // A suffix: the last N bytes.
    if (!ParseOffset(last_text, last))
      return {};
    if (last == 0 || size == 0) {
      ByteRange range;
      range.kind = ByteRange::Kind::kUnsatisfiable;
      return range;
    }
    // Of 100 bytes, a suffix of 30 gives 70 to 99, and one of 200 gives 0 to 99.
    return Partial(last >= size ? 0 : size - last, size - 1);
  }
  if (!ParseOffset(first_text, first))
    return {};
  if (last_text.empty()) {
    last = size - 1;
  } else if (!ParseOffset(last_text, last) || last < first) {
    return {};
  }
  // An open range such as "bytes=150-" on 100 bytes gets here with last below first and is
  // unsatisfiable, as is any first offset on an empty body.
  if (first >= size) {
    ByteRange range;
    range.kind = ByteRange::Kind::kUnsatisfiable;
    return range;
  }
  return Partial(first, last >= size ? size - 1 : last);
}

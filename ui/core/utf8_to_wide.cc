#include "ui/core/utf8_to_wide.h"

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ui {

namespace {

constexpr wchar_t kReplacement = 0xFFFD;

static_assert(sizeof(wchar_t) == 4, "wide text holds one code point per character");

struct SequenceShape {
  int extra;
  char32_t value;
  char32_t minimum;
};

// A lead byte that starts no sequence gives extra -1.
SequenceShape ShapeOf(unsigned char lead) {
  if ((lead & 0xE0) == 0xC0)
    return {1, static_cast<char32_t>(lead & 0x1F), 0x80};
  if ((lead & 0xF0) == 0xE0)
    return {2, static_cast<char32_t>(lead & 0x0F), 0x800};
  if ((lead & 0xF8) == 0xF0 && lead <= 0xF4)
    return {3, static_cast<char32_t>(lead & 0x07), 0x10000};
  return {-1, 0, 0};
}

// Decodes the sequence at text[*pos], whose lead byte is not ASCII, and advances *pos past it.
// An invalid sequence consumes its longest valid prefix, as the platform's converter does.
wchar_t DecodeSequence(const unsigned char* text, size_t size, size_t* pos) {
  SequenceShape shape = ShapeOf(text[*pos]);
  size_t next = *pos + 1;
  if (shape.extra < 0) {
    *pos = next;
    return kReplacement;
  }
  char32_t value = shape.value;
  for (int i = 0; i < shape.extra; ++i, ++next) {
    if (next >= size || (text[next] & 0xC0) != 0x80) {
      *pos = next;
      return kReplacement;
    }
    value = (value << 6) | (text[next] & 0x3F);
  }
  *pos = next;
  if (value < shape.minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
    return kReplacement;
  return static_cast<wchar_t>(value);
}

// Skins are mostly ASCII: widens whole blocks of sixteen bytes while none has its high bit set,
// and returns how many bytes it took.
size_t AsciiRun(const unsigned char* text, size_t size, wchar_t* out) {
  size_t done = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  for (; done + 16 <= size; done += 16) {
    __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + done));
    if (_mm_movemask_epi8(bytes) != 0)
      break;
    __m128i low = _mm_unpacklo_epi8(bytes, zero);
    __m128i high = _mm_unpackhi_epi8(bytes, zero);
    auto* target = reinterpret_cast<__m128i*>(out + done);
    _mm_storeu_si128(target, _mm_unpacklo_epi16(low, zero));
    _mm_storeu_si128(target + 1, _mm_unpackhi_epi16(low, zero));
    _mm_storeu_si128(target + 2, _mm_unpacklo_epi16(high, zero));
    _mm_storeu_si128(target + 3, _mm_unpackhi_epi16(high, zero));
  }
#endif
  return done;
}

}  // namespace

size_t Utf8ToWide(const char* bytes, size_t size, wchar_t* out) {
  const auto* text = reinterpret_cast<const unsigned char*>(bytes);
  wchar_t* start = out;
  size_t pos = 0;
  while (pos < size) {
    size_t ascii = AsciiRun(text + pos, size - pos, out);
    pos += ascii;
    out += ascii;
    if (pos >= size)
      break;
    if (text[pos] < 0x80) {
      *out++ = text[pos++];
      continue;
    }
    *out++ = DecodeSequence(text, size, &pos);
  }
  return static_cast<size_t>(out - start);
}

}  // namespace ui

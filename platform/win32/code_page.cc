/*
 * Converts between UTF-8 bytes and wide text that holds one code point per wchar_t. Both entry
 * points check their arguments first, then settle the input length, where -1 takes in the
 * terminator. Decoding counts or writes straight into the caller's buffer; encoding builds the
 * whole result in a string and lets CopyOut measure or copy it. Failures return 0 with the last
 * error set, so a caller can size a buffer with one call and fill it with a second.
 */
#include "platform/win32/code_page.h"

#include <cstring>
#include <cwchar>
#include <string>

#include "platform/win32/error_codes.h"

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsSupportedCodePage(UINT code_page) {
  return code_page == CP_ACP || code_page == CP_OEMCP || code_page == CP_UTF8;
}

// Decodes one UTF-8 sequence at text[*pos]; advances *pos past it. Overlong forms, surrogates
// and values above U+10FFFF are invalid; an invalid sequence consumes its longest valid prefix.
char32_t DecodeUtf8(const unsigned char* text, size_t length, size_t* pos, bool* valid) {
  // The lead byte is read unchecked, so the caller must ensure *pos < length.
  unsigned char lead = text[*pos];
  *valid = true;
  if (lead < 0x80) {
    ++*pos;
    return lead;
  }
  int extra = 0;
  char32_t value = 0;
  char32_t minimum = 0;
  // The high bits of the lead give the number of continuation bytes; minimum is the smallest value
  // that needs this length and exposes overlong forms later.
  if ((lead & 0xE0) == 0xC0) {
    extra = 1, value = lead & 0x1F, minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2, value = lead & 0x0F, minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0 && lead <= 0xF4) {
    extra = 3, value = lead & 0x07, minimum = 0x10000;
  } else {
    // A stray continuation byte, or a lead of 0xF5 and above, is consumed alone, so the caller's
    // loop still moves forward.
    ++*pos;
    *valid = false;
    return kReplacement;
  }
  size_t next = *pos + 1;
  for (int i = 0; i < extra; ++i, ++next) {
    // The byte that does not fit is left for the next call: in C3 41 the C3 is invalid on its own
    // and 41 still decodes as A.
    if (next >= length || (text[next] & 0xC0) != 0x80) {
      *pos = next;
      *valid = false;
      return kReplacement;
    }
    // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
    value = (value << 6) | (text[next] & 0x3F);
  }
  *pos = next;
  // C0 80 fails here, for example: its value 0 is below the minimum 0x80.
  if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
    *valid = false;
    return kReplacement;
  }
  return value;
}

// Does no checking, so the caller must have replaced surrogates and values above U+10FFFF already.
// U+00E9 takes the second branch and gives C3 A9.
void EncodeUtf8(char32_t value, std::string& out) {
  if (value < 0x80) {
    out += static_cast<char>(value);
  } else if (value < 0x800) {
    out += static_cast<char>(0xC0 | (value >> 6));
    out += static_cast<char>(0x80 | (value & 0x3F));
  } else if (value < 0x10000) {
    out += static_cast<char>(0xE0 | (value >> 12));
    out += static_cast<char>(0x80 | ((value >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (value & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (value >> 18));
    out += static_cast<char>(0x80 | ((value >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((value >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (value & 0x3F));
  }
}

template <typename Text>
int CopyOut(const Text& converted, typename Text::value_type* output, int output_size) {
  // The size is returned as an int, so a longer result has to fail before the cast.
  if (converted.size() > 0x7FFFFFFF) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
  int needed = static_cast<int>(converted.size());
  // Tested before the size comparison, so a caller that only asks for the size may pass a null
  // output.
  if (output_size == 0)
    return needed;
  if (output_size < needed) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::memcpy(output, converted.data(), converted.size() * sizeof(typename Text::value_type));
  return needed;
}

}  // namespace

int MultiByteToWideChar(UINT code_page,
                        DWORD flags,
                        LPCSTR input,
                        int input_bytes,
                        LPWSTR output,
                        int output_chars) {
  if (!IsSupportedCodePage(code_page) || input == nullptr || input_bytes == 0 || input_bytes < -1 ||
      output_chars < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // With an explicit length, zeros inside the text are converted like other characters and no
  // terminator is added.
  size_t length = input_bytes == -1 ? std::strlen(input) + 1 : static_cast<size_t>(input_bytes);
  const auto* bytes = reinterpret_cast<const unsigned char*>(input);
  // One pass that only counts when there is no output, else writes as it goes.
  size_t written = 0;
  for (size_t pos = 0; pos < length;) {
    char32_t value;
    if (bytes[pos] < 0x80) {
      value = bytes[pos++];  // the common case
    } else {
      bool valid = true;
      value = DecodeUtf8(bytes, length, &pos, &valid);
      if (!valid && (flags & MB_ERR_INVALID_CHARS)) {
        SetLastError(ERROR_NO_UNICODE_TRANSLATION);
        return 0;
      }
    }
    if (output_chars != 0) {
      // Checked for each character, so a buffer that is too small has been filled to its end by
      // the time the call fails.
      if (written >= static_cast<size_t>(output_chars)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
      }
      output[written] = static_cast<wchar_t>(value);
    }
    // When only counting, no buffer limits the loop; this keeps the result within an int.
    if (++written > 0x7FFFFFFF) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return 0;
    }
  }
  return static_cast<int>(written);
}

int WideCharToMultiByte(UINT code_page,
                        DWORD flags,
                        LPCWSTR input,
                        int input_chars,
                        LPSTR output,
                        int output_bytes,
                        LPCSTR /*default_char*/,
                        BOOL* used_default_char) {
  if (!IsSupportedCodePage(code_page) || input == nullptr || input_chars == 0 || input_chars < -1 ||
      output_bytes < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (used_default_char)
    *used_default_char = FALSE;
  size_t length = input_chars == -1 ? std::wcslen(input) + 1 : static_cast<size_t>(input_chars);
  std::string converted;
  // A lower bound: one wide character gives at least one byte, and a joined pair gives four.
  converted.reserve(length);
  for (size_t i = 0; i < length; ++i) {
    char32_t value = static_cast<char32_t>(input[i]);
    // Text that was built as UTF-16 may carry surrogate pairs; join them.
    if (value >= 0xD800 && value <= 0xDBFF && i + 1 < length) {
      char32_t low = static_cast<char32_t>(input[i + 1]);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        // Each half carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        value = 0x10000 + ((value - 0xD800) << 10) + (low - 0xDC00);
        ++i;
      }
    }
    // Surrogates still present here had no partner. Where wchar_t is signed, a negative one has
    // become a huge value in the cast and is caught as well.
    if (value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
      if (flags & WC_ERR_INVALID_CHARS) {
        SetLastError(ERROR_NO_UNICODE_TRANSLATION);
        return 0;
      }
      value = kReplacement;
    }
    EncodeUtf8(value, converted);
  }
  return CopyOut(converted, output, output_bytes);
}

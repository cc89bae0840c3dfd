#pragma once

// A line of wide text as UTF-8 for Pango, with the byte offset of every character, so that
// positions cross between wchar_t indexes and Pango's byte indexes both ways. A character that
// is no Unicode scalar value (a surrogate, or beyond U+10FFFF) becomes U+FFFD, so that each
// wchar_t stays exactly one character for Pango.

#include <string>
#include <vector>

class Utf8Index {
 public:
  explicit Utf8Index(const std::wstring& text);

  const std::string& utf8() const { return utf8_; }
  size_t chars() const { return byte_of_char_.size() - 1; }
  // The byte where a character starts; chars() gives the length in bytes.
  int ByteOf(size_t character) const;
  // The character holding a byte; a byte past the end gives chars().
  size_t CharOf(int byte) const;

 private:
  std::string utf8_;
  std::vector<int> byte_of_char_;
};

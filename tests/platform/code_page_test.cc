/*
 * Checks the conversion between UTF-8 bytes and wide strings in both directions, including how
 * broken input is replaced or refused. The two helpers make the usual pair of calls, one to learn
 * the size and one to fill the buffer, while the later tests call the API directly to see its
 * return values and last error. A wide character holds a whole code point here, yet surrogate
 * pairs are accepted on input.
 */
#include "platform/win32/code_page.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/win32/error_codes.h"

namespace {

// The length is passed explicitly, so no terminator is counted in the size. A refused input gives
// size 0 and so an empty string. Both calls need the same flags, or the size and the filled text
// could differ.
std::wstring ToWide(const std::string& bytes, DWORD flags = 0) {
  int size =
      MultiByteToWideChar(CP_UTF8, flags, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
  std::wstring wide(size, L'\0');
  MultiByteToWideChar(CP_UTF8, flags, bytes.data(), static_cast<int>(bytes.size()), wide.data(),
                      size);
  return wide;
}

std::string ToNarrow(const std::wstring& wide) {
  int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                 nullptr, nullptr);
  std::string narrow(size, '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), narrow.data(), size,
                      nullptr, nullptr);
  return narrow;
}

TEST(CodePage, RoundTripsEveryPlane) {
  std::string text =
      "a\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80";  // a, e acute, a CJK ideograph, an emoji
  std::wstring wide = ToWide(text);
  // Ten bytes become four elements; the emoji is one element, not a surrogate pair.
  EXPECT_EQ(wide, (std::wstring{L'a', 0xE9, 0x4E2D, 0x1F600}));
  EXPECT_EQ(ToNarrow(wide), text);
}

// One replacement stands for a whole broken sequence, not for each byte: the four bytes F4 90 80
// 80 give a single 0xFFFD. The last literal is split because a b straight after \xB8 would be read
// as part of the hex escape.
TEST(CodePage, InvalidSequencesBecomeReplacementCharacters) {
  struct Case {
    std::string input;
    std::wstring expected;
  } cases[] = {
      {"\xFF", {0xFFFD}},
      {"a\xC3", {L'a', 0xFFFD}},       // cut in the middle
      {"\xC0\xAF", {0xFFFD}},          // overlong
      {"\xED\xA0\x80", {0xFFFD}},      // an encoded surrogate
      {"\xF4\x90\x80\x80", {0xFFFD}},  // above U+10FFFF
      {"\xE4\xB8"
       "b",
       {0xFFFD, L'b'}},  // the next character survives
  };
  for (const Case& c : cases)
    EXPECT_EQ(ToWide(c.input), c.expected) << c.input;
}

TEST(CodePage, StrictFlagRefusesInvalidInput) {
  // Cleared first, so the code read below must come from this call.
  SetLastError(0);
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, "\xFF", 1, nullptr, 0), 0);
  EXPECT_EQ(GetLastError(), ERROR_NO_UNICODE_TRANSLATION);
}

TEST(CodePage, SurrogatePairsInWideTextAreJoined) {
  // 0x10000 + 0x3D * 0x400 + 0x200 = 0x1F600, the same emoji as above.
  std::wstring pair = {0xD83D, 0xDE00};
  EXPECT_EQ(ToNarrow(pair), "\xF0\x9F\x98\x80");
  std::wstring lone = {0xD83D, L'x'};
  EXPECT_EQ(ToNarrow(lone), "\xEF\xBF\xBDx");
}

TEST(CodePage, TerminatedInputCountsTheTerminatorAndShortBuffersFail) {
  // Length -1 means up to and including the terminator: three letters and one more make 4.
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", -1, nullptr, 0), 4);
  wchar_t small[2];
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", -1, small, 2), 0);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(MultiByteToWideChar(936, 0, "abc", -1, nullptr, 0), 0);  // code pages we lack
}

}  // namespace

/*
 * Checks formatted text against literal results in both character widths: long output, what the
 * string conversions take, malformed formats, the length cap and appending. The value-returning
 * call is used directly in the larger part, and a variadic helper near the end builds the argument
 * list that the appending call needs.
 */
#include "base/string_printf.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

using tbase::StringPrintf;

TEST(StringPrintf, LongTextsComeBackWhole) {
  // The lengths sit just below 1024, exactly on it and far above it, so a result cut at that size
  // would not compare equal.
  for (size_t length : {1023u, 1024u, 5000u}) {
    std::string narrow(length, 'n');
    std::wstring wide(length, L'w');
    EXPECT_EQ(StringPrintf("%s", narrow.c_str()), narrow);
    EXPECT_EQ(StringPrintf(L"%s", wide.c_str()), wide);
  }
}

// In a wide format %s takes wide text and %S takes narrow text. The narrow bytes C3 A9 come back
// as the one character U+00E9, so they are read as UTF-8.
TEST(StringPrintf, WideFormatsTakeWindowsStringMeanings) {
  struct Case {
    std::wstring got;
    std::wstring expected;
  } cases[] = {
      {StringPrintf(L"%s\\%s", L".", L"save"), L".\\save"},
      {StringPrintf(L"[%S|%hs]", "n\xC3\xA9", "x"), L"[n\u00e9|x]"},
      {StringPrintf(L"%ls %ws", L"a", L"b"), L"a b"},
      {StringPrintf(L"%c%C", L'\u4e2d', 'z'), L"\u4e2dz"},
      {StringPrintf(L"%-4s|%4s|%.2s", L"ab", L"cd", L"efgh"), L"ab  |  cd|ef"},
      {StringPrintf(L"%02d:%02d:%02d", 1, 2, 3), L"01:02:03"},
      {StringPrintf(L"%5.2fG", 4.0), L" 4.00G"},
      {StringPrintf(L"%I64d %I64u %lld", INT64_MIN, UINT64_MAX, 7LL),
       L"-9223372036854775808 18446744073709551615 7"},
      {StringPrintf(L"%x %X %o %%", 255u, 255u, 8u), L"ff FF 10 %"},
      {StringPrintf(L"%*d|%-*d", 3, 1, 3, 2), L"  1|2  "},
      {StringPrintf(L"%s", static_cast<const wchar_t*>(nullptr)), L"(null)"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.got, c.expected);
}

TEST(StringPrintf, NarrowFormatsTakeNarrowStringsAndWideWithL) {
  EXPECT_EQ(StringPrintf("%s/%ls/%S", "a", L"\u00e9", L"c"), "a/\xC3\xA9/c");
  EXPECT_EQ(StringPrintf("%lu %zu %.3f", 1ul, static_cast<size_t>(2), 0.5), "1 2 0.500");
}

TEST(StringPrintf, FormattingErrorsAppendNothing) {
  // An unknown conversion discards the whole result, including the abc in front of it.
  EXPECT_EQ(StringPrintf("abc%y"), "");
  EXPECT_EQ(StringPrintf(L"abc%"), L"");
  std::string output = "kept";
  int count = 5;
  EXPECT_EQ(StringPrintf("x%ny", &count), "xy");  // %n writes nothing
  EXPECT_EQ(count, 5);
}

TEST(StringPrintf, TextsAtTheCapAreRefused) {
  // One character below the cap still fits. The added b brings the text to exactly the cap, and
  // the result is empty rather than cut short.
  std::string just_fits(tbase::kMaxFormattedChars - 1, 'a');
  EXPECT_EQ(StringPrintf("%s", just_fits.c_str()).size(), just_fits.size());
  EXPECT_TRUE(StringPrintf("%sb", just_fits.c_str()).empty());
}

void AppendFormatted(std::string& output, const char* format, ...) {
  va_list args;
  va_start(args, format);
  tbase::StringAppendV(format, args, output);
  va_end(args);
}

TEST(StringPrintf, AppendKeepsWhatWasThere) {
  std::string output = "head:";
  AppendFormatted(output, "%d-%s", 42, "tail");
  EXPECT_EQ(output, "head:42-tail");
  AppendFormatted(output, "%q");
  EXPECT_EQ(output, "head:42-tail");
}

}  // namespace

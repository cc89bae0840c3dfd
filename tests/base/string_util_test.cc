/*
 * Checks trimming, splitting and replacing of strings, then conversion between UTF-8, the ANSI
 * code page and UTF-16. Replacement and conversion write through a reference argument, so the
 * tests look at the returned value and at the output, which must be cleared when a conversion
 * fails.
 */
#include "base/string_util.h"

#include <gtest/gtest.h>

#include "base/code_page_conversion.h"

namespace {

// Spaces and controls such as tab, CR, LF and 0x01 are trimmed, while 30 (0x1E) and 31 (0x1F) end
// the trim. Of 0x1E followed by a space, only the space goes.
TEST(StringTrimRight, StopsAtThirtyAndThirtyOne) {
  struct Case {
    std::wstring input;
    std::wstring expected;
  } cases[] = {
      {L"text\t ", L"text"}, {L"text\x1f", L"text\x1f"}, {L"text\x1e ", L"text\x1e"},
      {L"  ", L""},          {L"a\r\n\x01 ", L"a"},      {L"", L""},
  };
  for (Case& c : cases)
    EXPECT_EQ(tbase::StringTrimRight(c.input), c.expected);
}

TEST(StringTokenize, RunsOfDelimitersGiveNoEmptyTokens) {
  auto tokens = tbase::StringTokenize(L",;a;,b,", L",;");
  EXPECT_EQ(tokens, (std::list<std::wstring>{L"a", L"b"}));
  EXPECT_TRUE(tbase::StringTokenize(L"", L",").empty());
  EXPECT_TRUE(tbase::StringTokenize(L",,,", L",").empty());
  EXPECT_EQ(tbase::StringTokenize(L"whole", L","), (std::list<std::wstring>{L"whole"}));
}

TEST(StringReplaceAll, OnePassWithoutOverlap) {
  std::string text = "aaaa";
  // The matches start at 0 and 2 and each becomes one a. Searching the result again would shrink
  // it to a single a.
  EXPECT_EQ(tbase::StringReplaceAll("aa", "a", text), 2);
  EXPECT_EQ(text, "aa");
  std::wstring wide = L"a-b-c";
  EXPECT_EQ(tbase::StringReplaceAll(L"-", L"--", wide), 2);
  EXPECT_EQ(wide, L"a--b--c");  // replacements are not searched again
  EXPECT_EQ(tbase::StringReplaceAll(L"", L"x", wide), 0);
  EXPECT_EQ(wide, L"a--b--c");
  std::string none = "abc";
  EXPECT_EQ(tbase::StringReplaceAll("z", "y", none), 0);
}

TEST(CodePageConversion, ConvertsBothWaysAndKeepsEmbeddedZeros) {
  std::wstring wide;
  EXPECT_TRUE(tbase::UTF8ToUTF16("gr\xC3\xBC\xC3\x9F", wide));
  EXPECT_EQ(wide, L"gr\u00fc\u00df");
  std::string narrow;
  EXPECT_TRUE(tbase::UTF16ToUTF8(wide.c_str(), narrow));
  EXPECT_EQ(narrow, "gr\xC3\xBC\xC3\x9F");
  EXPECT_FALSE(tbase::UTF8ToUTF16(nullptr, wide));
  EXPECT_TRUE(wide.empty());

  // The explicit length keeps the zero and the b behind it; building from the literal alone would
  // stop at a.
  std::string with_zero("a\0b", 3);
  EXPECT_TRUE(tbase::MBCSToUnicode(with_zero, wide, CP_ACP));
  EXPECT_EQ(wide, std::wstring(L"a\0b", 3));
  EXPECT_TRUE(tbase::UnicodeToMBCS(wide, narrow));
  EXPECT_EQ(narrow, with_zero);
  EXPECT_TRUE(tbase::MBCSToUnicode("", wide));
  EXPECT_TRUE(wide.empty());
  EXPECT_FALSE(tbase::MBCSToUnicode("x", wide, 1252));  // a code page we lack
  EXPECT_TRUE(wide.empty());
}

}  // namespace

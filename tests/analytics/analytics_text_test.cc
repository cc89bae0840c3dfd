/*
 * Pins down the pure text helpers from which the analytics bodies and attribution queries are
 * built: percent encoding, unit scaling, ASCII lower-casing, JSON output, link names and locale
 * countries. No server or fixture is needed, as each helper is called directly on table values. A
 * change in one of these results also changes what the request tests see.
 */
#include "analytics/analytics_text.h"

#include <gtest/gtest.h>

#include "analytics/launcher_analytics.h"
#include "analytics/machine_facts.h"

namespace {

TEST(AnalyticsTextTest, PercentEncodesAllButUnreservedBytes) {
  // Encoding goes byte by byte with upper-case hex, so "é" (C3 A9) becomes %C3%A9. A space becomes
  // %20 and not "+", and a literal "+" becomes %2B.
  struct Case {
    const char* text;
    const char* encoded;
  } cases[] = {
      {"", ""},
      {"AZaz09-._~", "AZaz09-._~"},
      {"a b(c)", "a%20b%28c%29"},
      {"&=?/+%#", "%26%3D%3F%2F%2B%25%23"},
      {"\xC3\xA9\xE7\x8E\x8B", "%C3%A9%E7%8E%8B"},
      {"\x01\x7F\xFF", "%01%7F%FF"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PercentEncode(c.text), c.encoded) << c.text;
}

TEST(AnalyticsTextTest, ScalesSpeedsAndSizesInSinglePrecision) {
  // The divisors are 1048576 and 1073741824, with three decimals after rounding. 1048576 bytes are
  // 0.00098 GiB and 1572864 are 0.00146, so both show as 0.001.
  struct Case {
    uint64_t bytes;
    const char* mebibytes;
    const char* gibibytes;
  } cases[] = {
      // The reset lowest speed: single precision gives 95367.430, double would give 95367.432.
      {100000000000ull, "95367.430", "93.132"},
      {0, "0.000", "0.000"},
      {1048576, "1.000", "0.001"},
      {5368709120ull, "5120.000", "5.000"},
      {1572864, "1.500", "0.001"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MebibytesPerSecondText(c.bytes), c.mebibytes) << c.bytes;
    EXPECT_EQ(GibibytesText(c.bytes), c.gibibytes) << c.bytes;
  }
}

TEST(AnalyticsTextTest, LowerCasesAsciiLettersOnly) {
  // É is the bytes C3 89, which lie outside A to Z and pass unchanged, while the Z after them is
  // lowered.
  EXPECT_EQ(AsciiLower("Pre_INSTALL \xC3\x89Z"), "pre_install \xC3\x89z");
}

TEST(AnalyticsTextTest, SerializesCompactlyInKeyByteOrder) {
  Json::Value document(Json::objectValue);
  // Keys are added out of order on purpose. "Z" must come first because upper-case letters sort
  // before lower-case ones in byte order.
  document["game_id"] = "1";
  document["event_time"] = "a b";
  document["action"] = "\xC3\xA9\"\n";
  document["Z"] = "";
  EXPECT_EQ(SerializeAnalyticsBody(document),
            "{\"Z\":\"\",\"action\":\"\xC3\xA9\\\"\\n\",\"event_time\":\"a b\",\"game_id\":\"1\"}");
}

TEST(AnalyticsTextTest, CommunityActionDropsOnlyTheForumPrefix) {
  // The prefix is removed once and only at the start, so "Forum_Forum_a" keeps its second
  // "Forum_". "Forum" without the underscore is no prefix, and case is left as it is.
  struct Case {
    const char* key;
    const char* action;
  } cases[] = {
      {"Forum_Facebook", "Facebook"},
      {"Forum_", ""},
      {"FAQ", "FAQ"},
      {"forum_x", "forum_x"},
      {"Forum", "Forum"},
      {"", ""},
      {"xForum_y", "xForum_y"},
      {"Forum_Forum_a", "Forum_a"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CommunityClickAction(c.key), c.action) << c.key;
}

TEST(AnalyticsTextTest, TakesTheCountryFromTheLocaleName) {
  // The country is the two letters after the underscore, up to a dot, an "@" or the end, and is
  // upper-cased: "pt_br.utf8" gives BR. Three letters or a digit there give none.
  struct Case {
    const char* locale;
    const char* country;  // null: none
  } cases[] = {
      {"en_US.UTF-8", "US"}, {"de_DE", "DE"},     {"sr_RS@latin", "RS"},
      {"pt_br.utf8", "BR"},  {"C", nullptr},      {"POSIX", nullptr},
      {"", nullptr},         {"en_USA", nullptr}, {"en_1.UTF-8", nullptr},
  };
  for (const Case& c : cases) {
    // The marker text shows that a failed lookup leaves the output argument untouched.
    std::string country = "unchanged";
    EXPECT_EQ(CountryOfLocaleName(c.locale, country), c.country != nullptr) << c.locale;
    EXPECT_EQ(country, c.country ? c.country : "unchanged") << c.locale;
  }
}

}  // namespace

/*
 * Checks the jsoncpp-based helpers for parsing, lookup and writing, and small text helpers for
 * lists, versions and durations. Lookup tests turn literal JSON into a value through Parse and
 * then search it. The helpers treat earlier contents of their outputs differently:
 * ParseJsonStringList replaces the list, ReadStringListFile appends to it, and ParseVersionTriple
 * zeroes its numbers on failure.
 */
#include "launcher/files/json_util.h"

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

namespace {

// Uses EXPECT because ASSERT works only in functions returning void. After broken input the test
// is marked as failed but goes on with whatever value holds.
Json::Value Parse(const std::string& text) {
  Json::Value value;
  std::string errors;
  EXPECT_TRUE(ParseJson(text, value, errors)) << errors;
  return value;
}

TEST(ParseJson, EmptyAndBrokenTextsFailWithAMessage) {
  Json::Value value;
  std::string errors;
  EXPECT_FALSE(ParseJson("", value, errors));
  EXPECT_FALSE(ParseJson("{\"a\": ", value, errors));
  EXPECT_FALSE(errors.empty());
  // jsoncpp's default reader ignores what follows the first value.
  EXPECT_TRUE(ParseJson("{\"a\": 1} {\"b\": 2}", value, errors));
  EXPECT_EQ(value["a"].asInt(), 1);
}

TEST(ParseJson, DeepNestingIsRefusedWithAMessageAndNothingThrows) {
  // jsoncpp throws once nesting passes its stack limit, and 5000 levels are well beyond it.
  // ParseJson has to turn that into false and a message, for arrays and objects alike.
  const std::string nested_arrays = std::string(5000, '[') + std::string(5000, ']');
  std::string nested_objects;
  for (int i = 0; i < 5000; ++i)
    nested_objects += "{\"a\":";
  nested_objects += "1" + std::string(5000, '}');
  for (const std::string& text : {nested_arrays, nested_objects}) {
    Json::Value value;
    std::string errors;
    EXPECT_FALSE(ParseJson(text, value, errors));
    EXPECT_FALSE(errors.empty());
  }
  // Files and answers of the usual shape still parse.
  Json::Value value;
  std::string errors;
  EXPECT_TRUE(ParseJson(std::string(20, '[') + std::string(20, ']'), value, errors)) << errors;
}

TEST(FindJsonMember, SearchesArraysOfObjectsButNotNestedObjects) {
  Json::Value answer = Parse(R"({
    "code": 0,
    "info": [{"pc_addr": ["x", "y"]}],
    "nested": {"pc_addr": "hidden"},
    "zz": null
  })");
  Json::Value found;
  ASSERT_TRUE(FindJsonMember(answer, "pc_addr", found));
  // The match is the two-element array inside the object in "info"; a member of a directly nested
  // object does not count.
  EXPECT_EQ(found.size(), 2u);
  EXPECT_FALSE(FindJsonMember(answer, "zz", found));         // null counts as absent
  EXPECT_FALSE(FindJsonMember(Json::Value(3), "a", found));  // not an object
  // A match in an earlier array member wins over a later plain member.
  Json::Value ordered = Parse(R"({"a": [{"k": "from array"}], "k": "plain"})");
  // jsoncpp keeps members sorted by key, so "a" is visited before "k" wherever they stand in the
  // text.
  ASSERT_TRUE(FindJsonMember(ordered, "k", found));
  EXPECT_EQ(found.asString(), "from array");
}

TEST(ParseJsonStringList, ArraysScalarsAndOddElements) {
  std::vector<std::string> list = {"stale"};
  Json::Value answer = Parse(R"({"info": [{"pc_addr": ["x", "y"]}]})");
  EXPECT_TRUE(ParseJsonStringList(answer, "pc_addr", list));
  EXPECT_EQ(list, (std::vector<std::string>{"x", "y"}));
  EXPECT_TRUE(ParseJsonStringList(Parse(R"({"pc_addr": "one"})"), "pc_addr", list));
  EXPECT_EQ(list, (std::vector<std::string>{"one"}));
  // Six elements give four texts: the number and the boolean are converted, null still takes a
  // place, and the inner array and object are dropped.
  Json::Value mixed = Parse(R"({"k": ["s", 3, true, null, [1], {"o": 1}]})");
  EXPECT_TRUE(ParseJsonStringList(mixed, "k", list));
  EXPECT_EQ(list, (std::vector<std::string>{"s", "3", "true", ""}));
  // An empty array fails just as a missing member does, so false does not tell the two apart.
  EXPECT_FALSE(ParseJsonStringList(Parse(R"({"k": []})"), "k", list));
  EXPECT_FALSE(ParseJsonStringList(Parse(R"({"other": 1})"), "k", list));
  EXPECT_TRUE(list.empty());
}

TEST(WriteJsonFile, TabsSortedKeysAndEscapedNonAscii) {
  TempDir dir;
  Json::Value value;
  value["zeta"] = 1;
  value["gamePath"] = "D:\\\xE6\xB8\xB8\xE6\x88\x8F";  // a path with two CJK characters
  ASSERT_TRUE(WriteJsonFile(dir.Join("EnvConfig.json"), value));
  EXPECT_EQ(dir.ReadFile("EnvConfig.json"),
            "{\n\t\"gamePath\" : \"D:\\\\\\u6e38\\u620f\",\n\t\"zeta\" : 1\n}");
  EXPECT_FALSE(WriteJsonFile(dir.Join("no/folder/x.json"), value));
}

TEST(StringListFile, RoundTripAndAppend) {
  TempDir dir;
  std::string path = dir.Join("cef_update.txt");
  ASSERT_TRUE(WriteStringListFile(path, {"a.dll", "b\\c.pak"}));
  std::vector<std::string> list = {"kept"};
  EXPECT_TRUE(ReadStringListFile(path, list));
  EXPECT_EQ(list, (std::vector<std::string>{"kept", "a.dll", "b\\c.pak"}));
  ASSERT_TRUE(WriteStringListFile(path, {}));
  // An empty list is still written as a valid JSON array and not as an empty file.
  EXPECT_EQ(dir.ReadFile("cef_update.txt"), "[]");
  dir.WriteFile("object.txt", "{\"a\": 1}");
  // Valid JSON is not enough: the top level has to be a list.
  EXPECT_FALSE(ReadStringListFile(dir.Join("object.txt"), list));
  EXPECT_FALSE(ReadStringListFile(dir.Join("missing.txt"), list));
}

// Separators at the start or side by side produce empty parts, but one at the end does not: "a__b"
// has three parts, "a_" only one.
TEST(SplitString, PartsBetweenSeparators) {
  struct Case {
    std::string text;
    std::vector<std::string> parts;
  } cases[] = {
      {"1_2_3", {"1", "2", "3"}}, {"_a", {"", "a"}}, {"a__b", {"a", "", "b"}}, {"a_", {"a"}},
      {"plain", {"plain"}},       {"", {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> parts;
    EXPECT_EQ(SplitStringA(c.text, "_", parts), static_cast<int>(c.parts.size())) << c.text;
    EXPECT_EQ(parts, c.parts) << c.text;
  }
  std::vector<std::wstring> wide;
  EXPECT_EQ(SplitStringW(L"C:|D:", L"|", wide), 2);
  std::vector<std::string> none;
  EXPECT_EQ(SplitStringA("abc", "", none), 0);
}

// The outputs are passed as first, third, second, while the text holds first, second, third. All
// are int, so the compiler cannot notice a swap: "10076_5_3" puts 3 in the second output and 5 in
// the last.
TEST(ParseVersionTriple, ThirdNumberComesSecond) {
  int first = -1, third = -1, second = -1;
  EXPECT_TRUE(ParseVersionTriple("10076_5_3", first, third, second));
  EXPECT_EQ(first, 10076);
  EXPECT_EQ(third, 3);
  EXPECT_EQ(second, 5);
  // A leading space, a minus sign and text after the digits are accepted.
  EXPECT_TRUE(ParseVersionTriple(" 1_-2_3x", first, third, second));
  EXPECT_EQ(second, -2);
  EXPECT_EQ(third, 3);
  // Refused are a wrong separator, too few or too many parts, a part that is no number, one too
  // large for int and an empty one.
  for (const char* bad : {"10076.5.3", "1_2", "1_2_3_4", "a_2_3", "1_2_99999999999", "1__3"}) {
    EXPECT_FALSE(ParseVersionTriple(bad, first, third, second)) << bad;
    // The good parse before left 1, 3 and -2, which add up to 2, so the first bad text shows
    // whether they were reset.
    EXPECT_EQ(first + third + second, 0) << bad;
  }
}

// 3661 seconds are one hour, one minute and one second. Hours do not roll over into days: 360000
// seconds give 100, and the field grows to three digits.
TEST(FormatDuration, HoursAreNotLimited) {
  struct Case {
    unsigned int seconds;
    const wchar_t* text;
  } cases[] = {{0, L"00:00:00"}, {59, L"00:00:59"}, {3661, L"01:01:01"}, {360000, L"100:00:00"}};
  for (const Case& c : cases) {
    wchar_t buffer[32];
    EXPECT_EQ(FormatDuration(c.seconds, buffer, 32), static_cast<int>(wcslen(c.text)));
    EXPECT_STREQ(buffer, c.text);
  }
  // Room for three characters and the terminator, so "00:00:59" is cut to "00:". The return value
  // counts what was written, not the length that was needed.
  wchar_t small[4];
  EXPECT_EQ(FormatDuration(59, small, 4), 3);
  EXPECT_STREQ(small, L"00:");
}

}  // namespace

// The engine's messages as they arrive: cut at NUL bytes, parsed within limits, and what does
// not fit refused without harm to the messages around it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/cef/base64_text.h"
#include "platform/cef/devtools_json.h"
#include "platform/cef/nul_splitter.h"

namespace cef_engine {
namespace {

// Feeds edge cases to the steps a message passes through: the splitter cuts the byte stream at
// NULs, the parser accepts or refuses each piece, and the base64 decoder turns text into bytes.
// Nested builds the depth cases; its outer object counts as one level, so Nested(3) is an object
// holding two arrays, one inside the other.
std::string Nested(int depth) {
  return "{\"a\":" + std::string(depth - 1, '[') + std::string(depth - 1, ']') + "}";
}

// The depth limit is inclusive: kMaxNesting passes and one more fails. Duplicate keys and bytes
// after the closing brace are refused as well as roots that are not objects.
TEST(DevToolsJsonTest, AcceptsOnlyObjectsWithinTheLimits) {
  struct Case {
    std::string text;
    bool accepted;
  } cases[] = {
      {R"({"id":1,"result":{}})", true},
      {R"({"method":"Page.loadEventFired","params":{"timestamp":1.5}})", true},
      {"[1,2]", false},
      {"42", false},
      {"", false},
      {"{\"id\":1", false},
      {"{\"id\":1} trailing", false},
      {R"({"id":1,"id":2})", false},
      {"{\"id\":1}\x01", false},
      {Nested(kMaxNesting), true},
      {Nested(kMaxNesting + 1), false},
      {Nested(100000), false},
  };
  for (const Case& c : cases) {
    Json::Value value;
    EXPECT_EQ(ParseDevToolsJson(c.text, value), c.accepted) << c.text.substr(0, 80);
  }
}

TEST(DevToolsJsonTest, BracketsInsideStringsDoNotCountAsNesting) {
  // The string ends with an escaped quote and a brace. A scan that took that quote for the end of
  // the string would count the brace and give 2.
  std::string text = "{\"text\":\"" + std::string(1000, '[') + "\\\"{\"}";
  EXPECT_EQ(JsonNestingDepth(text), 1);
  Json::Value value;
  EXPECT_TRUE(ParseDevToolsJson(text, value));
}

TEST(DevToolsJsonTest, RefusesAMessageOverTheSizeCap) {
  // Key, quotes and braces add 8 bytes to a filler that already fills the cap.
  std::string text = "{\"s\":\"" + std::string(kMaxMessageBytes, 'x') + "\"}";
  Json::Value value;
  EXPECT_FALSE(ParseDevToolsJson(text, value));
}

struct SplitterRecord {
  std::vector<std::string> messages;
  int oversize = 0;
};

TEST(NulSplitterTest, JoinsPiecesAndCutsAtEveryNul) {
  SplitterRecord record;
  NulSplitter splitter(
      100, [&](std::string_view text) { record.messages.emplace_back(text); },
      [&] { ++record.oversize; });
  std::string stream("ab\0cd", 5);
  splitter.Feed(stream.data(), stream.size());
  std::string rest("e\0\0f", 4);
  splitter.Feed(rest.data(), rest.size());
  // "cd" waits for the "e" of the next piece, two NULs in a row give an empty message, and "f"
  // stays back because no NUL has followed it.
  EXPECT_EQ(record.messages, (std::vector<std::string>{"ab", "cde", ""}));
  EXPECT_EQ(record.oversize, 0);
}

TEST(NulSplitterTest, DropsAnOversizeMessageWholeAndKeepsTheNext) {
  SplitterRecord record;
  NulSplitter splitter(
      8, [&](std::string_view text) { record.messages.emplace_back(text); },
      [&] { ++record.oversize; });
  std::string big(20, 'x');
  splitter.Feed(big.data(), 5);
  splitter.Feed(big.data(), big.size());
  std::string tail("yy\0ok\0", 6);
  // The first NUL comes after 5 + 20 + 2 bytes, so "yy" still belongs to the dropped message,
  // which is reported once although it came in three pieces.
  splitter.Feed(tail.data(), tail.size());
  EXPECT_EQ(record.messages, (std::vector<std::string>{"ok"}));
  EXPECT_EQ(record.oversize, 1);
}

TEST(Base64Test, DecodesPaddedTextAndRefusesTheRest) {
  struct Case {
    std::string text;
    bool ok;
    // Compared only when ok is true. The binary case passes a length because its first byte is a
    // NUL.
    std::string bytes;
  } cases[] = {
      {"", true, ""},
      {"TWFu", true, "Man"},
      {"TWE=", true, "Ma"},
      {"TQ==", true, "M"},
      {"AAEC/w==", true, std::string("\x00\x01\x02\xff", 4)},
      {"TWF", false, ""},
      {"TW=u", false, ""},
      {"T===", false, ""},
      {"TWFu\n", false, ""},
      {"TW-u", false, ""},
  };
  for (const Case& c : cases) {
    std::string bytes;
    EXPECT_EQ(DecodeBase64(c.text, bytes), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(bytes, c.bytes) << c.text;
    }
  }
}

}  // namespace
}  // namespace cef_engine

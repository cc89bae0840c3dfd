/*
 * Checks how attribute text becomes integers, rectangles, sizes, points, dimensions and booleans.
 * The first test fixes the value an integer yields and the index where reading ended; the list
 * test builds on that, since each further number starts relative to the end of the one before.
 * Words are held to a stricter rule than numbers: they must match in full and in case.
 */
#include "ui/framework/attribute_reader.h"

#include <climits>

#include <gtest/gtest.h>

namespace {

TEST(AttributeReaderTest, IntegersReadLenientlyAndReportWhereTheyEnded) {
  struct Case {
    const wchar_t* text;
    size_t start;
    int value;
    size_t end;
  };
  // Blanks and a sign before the digits are skipped, and the first other character ends the
  // number: "  -7px" ends at 4. Without digits the value is 0 and the end falls back to the start,
  // even after blanks or a sign. Too large a number is clamped, yet its digits are still consumed.
  const Case cases[] = {
      {L"12", 0, 12, 2},
      {L"  -7px", 0, -7, 4},
      {L"\t+5", 0, 5, 3},
      {L"x", 0, 0, 0},
      {L"", 0, 0, 0},
      {L"-", 0, 0, 0},
      {L"  ", 0, 0, 0},
      {L"1,23", 2, 23, 4},
      {L"1", 5, 0, 5},
      {L"99999999999", 0, INT_MAX, 11},
      {L"-2147483648", 0, INT_MIN, 11},
      {L"-99999999999", 0, INT_MIN, 12},
      {L"2147483647", 0, INT_MAX, 10},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(testing::Message() << "text \"" << test.text << "\" from " << test.start);
    // No case expects 99, so an end that is never written fails the check.
    size_t end = 99;
    EXPECT_EQ(test.value, ui::ReadAttributeInt(test.text, test.start, &end));
    EXPECT_EQ(test.end, end);
  }
}

TEST(AttributeReaderTest, ListNumbersStartOneCharacterAfterThePreviousEnded) {
  struct Case {
    const wchar_t* text;
    RECT rect;
  };
  const Case cases[] = {
      {L"1,2,3,4", {1, 2, 3, 4}},
      {L"1;2 3x4", {1, 2, 3, 4}},
      {L"1, 2, -3, +4", {1, 2, -3, 4}},
      // A separator without digits reads 0 and the next number starts right after it.
      {L"1,,2,3", {1, 0, 2, 3}},
      // Two characters between numbers: the second one is where the next number is read.
      {L"1,;2,3,4", {1, 0, 2, 3}},
      {L"5", {5, 0, 0, 0}},
      {L"", {0, 0, 0, 0}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(testing::Message() << "text \"" << test.text << "\"");
    RECT rect = ui::ReadAttributeRect(test.text);
    EXPECT_EQ(test.rect.left, rect.left);
    EXPECT_EQ(test.rect.top, rect.top);
    EXPECT_EQ(test.rect.right, rect.right);
    EXPECT_EQ(test.rect.bottom, rect.bottom);
  }
  SIZE size = ui::ReadAttributeSize(L"4,6");
  EXPECT_EQ(4, size.cx);
  EXPECT_EQ(6, size.cy);
  POINT point = ui::ReadAttributePoint(L"-2x9");
  EXPECT_EQ(-2, point.x);
  EXPECT_EQ(9, point.y);
}

TEST(AttributeReaderTest, DimensionsAndBoolsMatchTheirWordsExactly) {
  EXPECT_EQ(-1, ui::ReadAttributeDimension(L"stretch"));
  EXPECT_EQ(-2, ui::ReadAttributeDimension(L"auto"));
  EXPECT_EQ(0, ui::ReadAttributeDimension(L"Auto"));
  EXPECT_EQ(-3, ui::ReadAttributeDimension(L"-3"));
  EXPECT_EQ(40, ui::ReadAttributeDimension(L"40"));
  EXPECT_TRUE(ui::ReadAttributeBool(L"true"));
  for (const wchar_t* value : {L"TRUE", L"True", L"1", L"", L"true "})
    EXPECT_FALSE(ui::ReadAttributeBool(value)) << "value \"" << value << "\"";
}

}  // namespace

/*
 * Checks in one table how a Range header and a file size resolve to a partial, unsatisfiable or
 * whole answer.
 */
#include "tools/content_server/byte_range.h"

#include <gtest/gtest.h>

namespace {

TEST(ByteRangeTest, ResolvesAgainstTheSize) {
  using Kind = ByteRange::Kind;
  struct Case {
    const char* header;
    int64_t size;
    Kind kind;
    int64_t first;
    int64_t last;
  };
  // Positions are inclusive and clamped to the size: with 10 bytes, -3 gives 7 to 9 and -30 gives
  // 0 to 9. A start at or past the end is unsatisfiable, while malformed, reversed, multiple or
  // overflowing ranges fall back to the whole file.
  const Case cases[] = {
      {"bytes=0-0", 10, Kind::kPartial, 0, 0},
      {"bytes=2-4", 10, Kind::kPartial, 2, 4},
      {"bytes=5-", 10, Kind::kPartial, 5, 9},
      {"bytes=5-100", 10, Kind::kPartial, 5, 9},
      {"bytes=-3", 10, Kind::kPartial, 7, 9},
      {"bytes=-30", 10, Kind::kPartial, 0, 9},
      {"bytes=33554432-67108863", 4294967296, Kind::kPartial, 33554432, 67108863},
      {"bytes=10-", 10, Kind::kUnsatisfiable, 0, 0},
      {"bytes=0-0", 0, Kind::kUnsatisfiable, 0, 0},
      {"bytes=-0", 10, Kind::kUnsatisfiable, 0, 0},
      {"", 10, Kind::kWhole, 0, 0},
      {"items=0-1", 10, Kind::kWhole, 0, 0},
      {"bytes=4-2", 10, Kind::kWhole, 0, 0},
      {"bytes=0-1,3-4", 10, Kind::kWhole, 0, 0},
      {"bytes=a-b", 10, Kind::kWhole, 0, 0},
      {"bytes= 1-2", 10, Kind::kWhole, 0, 0},
      {"bytes=-", 10, Kind::kWhole, 0, 0},
      {"bytes=99999999999999999999-", 10, Kind::kWhole, 0, 0},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.header);
    ByteRange range = ResolveByteRange(test.header, test.size);
    EXPECT_EQ(range.kind, test.kind);
    // Only partial answers have bounds to compare; the zeros in other rows are not checked.
    if (test.kind != Kind::kPartial)
      continue;
    EXPECT_EQ(range.first, test.first);
    EXPECT_EQ(range.last, test.last);
  }
}

}  // namespace

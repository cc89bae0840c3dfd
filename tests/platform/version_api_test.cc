/*
 * Checks MulDiv's rounding and its answer on overflow, and the version comparison made by
 * VerifyVersionInfoW. The version tests go through AtLeast and together pin the reported version
 * to 6.2 without a service pack.
 */
#include "platform/win32/version_api.h"

#include <climits>

#include <gtest/gtest.h>

#include "platform/win32/arithmetic_api.h"

namespace {

TEST(MulDivTest, RoundsHalvesAwayFromZeroAndReportsOverflow) {
  struct Case {
    int number;
    int numerator;
    int denominator;
    int result;
  };
  // 7 * 150 / 100 is 10.5 and goes to 11, or to -11 when the signs differ; 5 / 3 goes up to 2 and
  // 4 / 3 down to 1. A zero denominator or a result outside int gives -1. In the last case the
  // product is far beyond 32 bits but the quotient fits, so the product must be held in a wider
  // type.
  const Case cases[] = {
      {7, 150, 100, 11},    {-7, 150, 100, -11},
      {7, -150, 100, -11},  {7, 150, -100, -11},
      {-7, -150, 100, 11},  {5, 1, 3, 2},
      {4, 1, 3, 1},         {1, 1, 0, -1},
      {INT_MAX, 2, 1, -1},  {INT_MIN, 1, 1, INT_MIN},
      {INT_MIN, -1, 1, -1}, {INT_MAX, INT_MAX, INT_MAX, INT_MAX},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MulDiv(c.number, c.numerator, c.denominator), c.result)
        << c.number << " * " << c.numerator << " / " << c.denominator;
  }
}

bool AtLeast(DWORD major, DWORD minor, WORD service_pack) {
  OSVERSIONINFOEXW info{};
  info.dwMajorVersion = major;
  info.dwMinorVersion = minor;
  info.wServicePackMajor = service_pack;
  ULONGLONG mask = 0;
  // Each call returns the mask with one more condition in it, so the result has to be fed to the
  // next call.
  mask = VerSetConditionMask(mask, VER_MAJORVERSION, VER_GREATER_EQUAL);
  mask = VerSetConditionMask(mask, VER_MINORVERSION, VER_GREATER_EQUAL);
  mask = VerSetConditionMask(mask, VER_SERVICEPACKMAJOR, VER_GREATER_EQUAL);
  return VerifyVersionInfoW(&info, VER_MAJORVERSION | VER_MINORVERSION | VER_SERVICEPACKMAJOR,
                            mask) != FALSE;
}

TEST(VersionApiTest, ComparesMajorMinorAndServicePackAsOneVersion) {
  // 5.9 with service pack 9 passes because its major number is lower, though 9 is above both the
  // minor 2 and the service pack 0. Comparing field by field would refuse it.
  EXPECT_TRUE(AtLeast(5, 9, 9));
  EXPECT_TRUE(AtLeast(6, 0, 0));
  EXPECT_TRUE(AtLeast(6, 2, 0));
  EXPECT_FALSE(AtLeast(6, 2, 1));
  EXPECT_FALSE(AtLeast(6, 3, 0));
  EXPECT_FALSE(AtLeast(10, 0, 0));
}

}  // namespace

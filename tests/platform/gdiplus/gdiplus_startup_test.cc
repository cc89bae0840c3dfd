/*
 * Checks the pairing of GdiplusStartup and GdiplusShutdown: each successful start gives its own
 * non-zero token for the matching shutdown, and a refused start leaves the caller's token alone.
 */
#include "platform/gdiplus/gdiplus_startup.h"

#include <gtest/gtest.h>

namespace {

using Gdiplus::GdiplusStartupInput;
using Gdiplus::GdiplusStartupOutput;

TEST(GdiplusStartup, HandsOutDistinctTokens) {
  GdiplusStartupInput input;
  ULONG_PTR first = 0;
  ULONG_PTR second = 0;
  ASSERT_EQ(Gdiplus::GdiplusStartup(&first, &input, nullptr), Gdiplus::Ok);
  ASSERT_EQ(Gdiplus::GdiplusStartup(&second, &input, nullptr), Gdiplus::Ok);
  EXPECT_NE(first, 0u);
  EXPECT_NE(first, second);
  Gdiplus::GdiplusShutdown(second);
  // Tokens are given back in reverse order; the 12345 after them matches neither and must be
  // tolerated.
  Gdiplus::GdiplusShutdown(first);
  Gdiplus::GdiplusShutdown(12345);
}

TEST(GdiplusStartup, ChecksItsInput) {
  GdiplusStartupInput input;
  ULONG_PTR token = 7;
  EXPECT_EQ(Gdiplus::GdiplusStartup(nullptr, &input, nullptr), Gdiplus::InvalidParameter);
  EXPECT_EQ(Gdiplus::GdiplusStartup(&token, nullptr, nullptr), Gdiplus::InvalidParameter);
  GdiplusStartupInput later;
  later.GdiplusVersion = 2;
  EXPECT_EQ(Gdiplus::GdiplusStartup(&token, &later, nullptr), Gdiplus::UnsupportedGdiplusVersion);
  // Suppressing the background thread makes the output mandatory, as the caller then needs the two
  // hook functions it returns.
  GdiplusStartupInput quiet(nullptr, TRUE);
  EXPECT_EQ(Gdiplus::GdiplusStartup(&token, &quiet, nullptr), Gdiplus::InvalidParameter);
  // Still the initial value after four refusals.
  EXPECT_EQ(token, 7u);

  GdiplusStartupOutput output;
  ASSERT_EQ(Gdiplus::GdiplusStartup(&token, &quiet, &output), Gdiplus::Ok);
  ULONG_PTR hook = 1;
  ASSERT_NE(output.NotificationHook, nullptr);
  EXPECT_EQ(output.NotificationHook(&hook), Gdiplus::Ok);
  output.NotificationUnhook(hook);
  Gdiplus::GdiplusShutdown(token);
}

}  // namespace

/*
 * Checks that the system cursors load as distinct, stable handles and that setting a cursor hands
 * back the one before it. The current cursor outlives a single test, so the fixture saves it on
 * construction and restores it on destruction, even after a failed ASSERT.
 */
#include "platform/win32/cursor_api.h"

#include <gtest/gtest.h>

namespace {

// Puts back the cursor a test found.
class CursorTest : public testing::Test {
 protected:
  ~CursorTest() override { SetCursor(saved_); }

 private:
  HCURSOR saved_ = GetCursor();
};

TEST_F(CursorTest, EachSystemCursorHasItsOwnHandleAndNothingElseLoads) {
  HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
  HCURSOR hand = LoadCursorW(nullptr, IDC_HAND);
  HCURSOR ibeam = LoadCursorW(nullptr, IDC_IBEAM);
  ASSERT_NE(nullptr, arrow);
  ASSERT_NE(nullptr, hand);
  ASSERT_NE(nullptr, ibeam);
  EXPECT_NE(arrow, hand);
  EXPECT_NE(arrow, ibeam);
  EXPECT_NE(hand, ibeam);
  // Loading again gives the same handle, so handles can be compared.
  EXPECT_EQ(arrow, LoadCursorW(nullptr, IDC_ARROW));

  // Another resource number, a name and a non-null module are all refused.
  EXPECT_EQ(nullptr, LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(uintptr_t{32514})));
  EXPECT_EQ(nullptr, LoadCursorW(nullptr, L"arrow"));
  int module = 0;
  EXPECT_EQ(nullptr, LoadCursorW(&module, IDC_ARROW));
}

TEST_F(CursorTest, SetCursorRecordsTheCursorAndReturnsThePreviousOne) {
  HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
  HCURSOR hand = LoadCursorW(nullptr, IDC_HAND);
  SetCursor(arrow);
  EXPECT_EQ(arrow, SetCursor(hand));
  EXPECT_EQ(hand, GetCursor());
  // Null is a cursor value like the others: it is recorded and read back.
  EXPECT_EQ(hand, SetCursor(nullptr));
  EXPECT_EQ(nullptr, GetCursor());
}

}  // namespace

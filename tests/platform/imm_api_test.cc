// The input-method context of a headless window: the composition point reaches its back end.

#include "platform/win32/imm_api.h"

#include "tests/platform/headless_window_fixture.h"

namespace {

using ImmTest = test::HeadlessWindowTest;

// Reads the window's recorded requests after each call, first for a style without a point and then
// for one with it.
TEST_F(ImmTest, ThePointOfTheCompositionWindowIsRecordedInClientCoordinates) {
  HWND window = Make(WS_POPUP | WS_VISIBLE);
  HIMC context = ImmGetContext(window);
  ASSERT_NE(context, nullptr);
  COMPOSITIONFORM form{};
  // The default style carries no position: the call succeeds, yet no point may be recorded.
  form.dwStyle = CFS_DEFAULT;
  EXPECT_TRUE(ImmSetCompositionWindow(context, &form));
  WindowManagerRequests requests;
  ASSERT_TRUE(GetWindowManagerRequests(window, &requests));
  EXPECT_FALSE(requests.has_composition_point);
  form.dwStyle = CFS_POINT;
  // Unequal coordinates would reveal x and y being swapped.
  form.ptCurrentPos = {37, 12};
  EXPECT_TRUE(ImmSetCompositionWindow(context, &form));
  ASSERT_TRUE(GetWindowManagerRequests(window, &requests));
  EXPECT_TRUE(requests.has_composition_point);
  EXPECT_EQ(requests.composition_point.x, 37);
  EXPECT_EQ(requests.composition_point.y, 12);
  EXPECT_TRUE(ImmReleaseContext(window, context));
}

// Covers both ends of the failure: no context for a bad window, and no composition window for a
// bad context or form.
TEST_F(ImmTest, ADeadOrMissingWindowHasNoContext) {
  HWND window = Make(WS_POPUP);
  DestroyWindow(window);
  EXPECT_EQ(ImmGetContext(window), nullptr);
  EXPECT_EQ(ImmGetContext(nullptr), nullptr);
  COMPOSITIONFORM form{CFS_POINT, {1, 1}, {}};
  // A destroyed window's handle passed as a context is refused just as a null context is.
  EXPECT_FALSE(ImmSetCompositionWindow(reinterpret_cast<HIMC>(window), &form));
  EXPECT_FALSE(ImmSetCompositionWindow(nullptr, &form));
  HWND live = Make(WS_POPUP);
  // The window is alive here, so what is refused is the missing form.
  EXPECT_FALSE(ImmSetCompositionWindow(ImmGetContext(live), nullptr));
}

}  // namespace

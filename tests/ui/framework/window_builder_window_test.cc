/*
 * Builds Window documents against framework windows that have headless system windows, and checks
 * what the root's attributes do to the window itself rather than to the controls. The builder
 * applies the attributes to the window as it reads them, so several tests write the same
 * attributes in a different order and expect different sizes. The display scale is held at 100
 * percent unless a test changes it, which makes the default shadow 14 on each side, or 28 on each
 * axis. The fixture must turn headless windows on before any window is made.
 */
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/win32/headless_windows.h"
#include "platform/win32/window_geometry_api.h"
#include "platform/win32/window_style_api.h"
#include "tests/ui/framework/core_test_scopes.h"
#include "ui/core/language_table.h"
#include "ui/framework/control.h"
#include "ui/framework/window.h"
#include "ui/framework/window_builder.h"

namespace {

// A plain framework window with a headless system window, in the live list as an attached one.
class HandleWindow : public ui::Window {
 public:
  // The default size is empty, so a size found later comes from the document. The window joins the
  // live list only after it has been created.
  explicit HandleWindow(HWND owner = nullptr, SIZE size = {0, 0}) {
    Create(owner, L"window", 0, 0, false, {0, 0, size.cx, size.cy});
    ui::GlobalManager::AddWindow(this);
  }
  // The system window goes while this object still exists to receive the messages of its
  // destruction. IsWindow also covers a handle that was never made or is already gone.
  ~HandleWindow() override {
    if (IsWindow(GetHWND()))
      DestroyWindow(GetHWND());
  }

  std::wstring GetWindowClassName() const override { return L"HandleWindow"; }
};

SIZE WindowSize(HWND window) {
  RECT rect{};
  GetWindowRect(window, &rect);
  return {rect.right - rect.left, rect.bottom - rect.top};
}

class WindowRootAttributesTest : public testing::Test {
 protected:
  WindowRootAttributesTest() { UseHeadlessWindows(true); }
  // Runs after the test's local windows have been destroyed, so they still find headless windows
  // on.
  ~WindowRootAttributesTest() override {
    SetHeadlessMonitors({});
    UseHeadlessWindows(false);
  }

  // Only the window's state is of interest, so the tree is deleted at once; deleting null is
  // harmless when nothing was built.
  void Build(const std::wstring& xml, ui::Window* window) {
    ui::WindowBuilder builder;
    delete builder.Create(xml, nullptr, window, nullptr, nullptr);
  }

  test::ScopedDpiScale dpi_{100, true};
};

// With its own shadow off, the dialog takes 504 x 320 exactly as written. The later expand then
// replaces it by the owner's size less the owner's shadow and the two margins: 1000 - 28 - 10 =
// 962 wide and 700 - 28 - 20 = 652 high.
TEST_F(WindowRootAttributesTest, ExpandAfterSizeCoversTheOwnerAndKeepsTheSkinSizeAsPrevious) {
  HandleWindow owner(nullptr, {1000, 700});
  ASSERT_NE(owner.GetHWND(), nullptr);
  HandleWindow dialog(owner.GetHWND());

  Build(L"<Window shadowattached=\"false\" size=\"504,320\" expand=\"10,20\"><Box/></Window>",
        &dialog);

  // The owner's shadow (14 on each side) is left out.
  EXPECT_EQ(dialog.GetInitSize().cx, 1000 - 28 - 10);
  EXPECT_EQ(dialog.GetInitSize().cy, 700 - 28 - 20);
  EXPECT_EQ(dialog.GetPreviousInitSize().cx, 504);
  EXPECT_EQ(dialog.GetPreviousInitSize().cy, 320);
  EXPECT_EQ(WindowSize(dialog.GetHWND()).cx, 962);
  EXPECT_EQ(WindowSize(dialog.GetHWND()).cy, 652);
}

// Here expand comes first: the owner less its shadow is 972 wide, and the dialog's own shadow of
// 28 brings it back to 1000, which the later size turns into the previous value. The window
// without an owner keeps 504 + 28 by 320 + 28.
TEST_F(WindowRootAttributesTest, SizeAfterExpandWinsAndExpandWithoutAnOwnerChangesNothing) {
  HandleWindow owner(nullptr, {1000, 700});
  HandleWindow dialog(owner.GetHWND());
  HandleWindow alone;

  Build(L"<Window expand=\"0,0\" size=\"504,320\"><Box/></Window>", &dialog);
  Build(L"<Window size=\"504,320\" expand=\"0,0\"><Box/></Window>", &alone);

  EXPECT_EQ(dialog.GetInitSize().cx, 504 + 28);
  EXPECT_EQ(dialog.GetPreviousInitSize().cx, 1000);
  EXPECT_EQ(dialog.GetPreviousInitSize().cy, 700);
  EXPECT_EQ(alone.GetInitSize().cx, 504 + 28);
  EXPECT_EQ(alone.GetInitSize().cy, 320 + 28);
}

// Half of the 1000 high work area, not of the 1080 high monitor, is 500, and the shadow makes it
// 528. A minimum of 600 lifts that to 628 and a maximum of 400 cuts it to 428. Without a size the
// width is the shadow's 28 alone, and "nan" leaves the height as size set it.
TEST_F(WindowRootAttributesTest, HeightPercentTakesTheWorkAreaWithinTheTrackLimits) {
  SetHeadlessMonitors({{{0, 0, 1920, 1080}, {0, 0, 1920, 1000}, true}});
  struct Case {
    const wchar_t* attributes;
    SIZE init;
  };
  const Case cases[] = {
      {L"size=\"400,300\" heightpercent=\"0.5\"", {428, 528}},
      {L"size=\"400,300\" mininfo=\"0,600\" heightpercent=\"0.5\"", {428, 628}},
      {L"size=\"400,300\" maxinfo=\"0,400\" heightpercent=\"0.5\"", {428, 428}},
      {L"heightpercent=\"0.25\"", {28, 278}},
      {L"size=\"400,300\" heightpercent=\"nan\"", {428, 328}},
  };
  for (const Case& c : cases) {
    // A new window for each case keeps sizes and limits from carrying over.
    HandleWindow window;
    Build(std::wstring(L"<Window ") + c.attributes + L"><Box/></Window>", &window);
    EXPECT_EQ(window.GetInitSize().cx, c.init.cx) << c.attributes;
    EXPECT_EQ(window.GetInitSize().cy, c.init.cy) << c.attributes;
  }
}

// Zero stands for no limit on that axis and must stay zero. Adding the shadow to it would turn it
// into a real limit of 28, whereas the maximum width of 10 properly becomes 38.
TEST_F(WindowRootAttributesTest, TrackLimitsIncludeTheShadowOnlyWhereTheyAreSet) {
  HandleWindow window;

  Build(L"<Window mininfo=\"0,0\" maxinfo=\"10,0\"><Box/></Window>", &window);

  EXPECT_EQ(window.GetMinInfo().cx, 0);
  EXPECT_EQ(window.GetMinInfo().cy, 0);
  EXPECT_EQ(window.GetMaxInfo().cx, 38);
  EXPECT_EQ(window.GetMaxInfo().cy, 0);
}

// At 150 percent the edging grows from 20 to 30, the caption from 40 to 60 and the round corner
// from 6 to 9, but the size box keeps its 4. The shadow keeps its unscaled 10 beside the scaled
// 15.
TEST_F(WindowRootAttributesTest, FrameAndShadowWordsScaleWhereTheyShould) {
  test::ScopedDpiScale dpi(150, true);
  // The title is looked up by its id during the build, so the table has to be filled first.
  ui::LanguageTable::GetInstance().ParseLines({L"STRING_TITLE=Launcher"});
  HandleWindow window;

  Build(
      L"<Window edging=\"20,20,20,20\" sizebox=\"4,4,4,4\" caption=\"0,0,0,40\" "
      L"roundcorner=\"6,6\" custom_shadow=\"2,2,2,2\" shadowcorner=\"10,10,10,10\" "
      L"shadowimage=\"file='s.png'\" textid=\"STRING_TITLE\"><Box/></Window>",
      &window);

  EXPECT_EQ(window.GetEdging().left, 30);
  EXPECT_EQ(window.GetSizeBox().left, 4);
  EXPECT_EQ(window.GetCaptionRect().bottom, 60);
  EXPECT_EQ(window.GetRoundCorner().cx, 9);
  EXPECT_EQ(window.GetAlphaFixCorner().left, 3);
  EXPECT_EQ(window.GetShadow().GetUnscaledPadding().left, 10);
  EXPECT_EQ(window.GetShadowPadding().left, 15);
  EXPECT_EQ(window.GetShadow().GetImage(), L"file='s.png'");
  EXPECT_FALSE(window.GetShadow().UsesDefaultImage());
  wchar_t title[32] = {};
  GetWindowTextW(window.GetHWND(), title, 32);
  EXPECT_EQ(std::wstring(title), L"Launcher");
  // The language table is shared by the process and is emptied for the tests that follow.
  ui::LanguageTable::GetInstance().Clear();
}

// Both attributes differ from the window's defaults, so either one would show if it were applied
// without a handle.
TEST_F(WindowRootAttributesTest, AWindowWithoutAHandleTakesNoRootAttributes) {
  ui::Window window;

  Build(L"<Window size=\"504,320\" shadowattached=\"false\"><Box/></Window>", &window);

  EXPECT_EQ(window.GetInitSize().cx, 0);
  EXPECT_TRUE(window.IsShadowAttached());
}

}  // namespace

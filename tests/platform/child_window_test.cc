// Child windows of headless windows: made inside a parent in its client coordinates, moved,
// sized, shown and hidden without activating, moved to another parent, destroyed with the
// parent, their pixels shown over the parent's and the parent's mouse messages over them theirs.

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/win32/child_window_api.h"
#include "platform/win32/error_codes.h"
#include "platform/win32/focus_state.h"
#include "platform/win32/input_api.h"
#include "platform/win32/window_input.h"
#include "platform/win32/window_state_access.h"
#include "tests/platform/headless_window_fixture.h"

namespace {

using test::HeadlessWindowTest;

// Visible from the start. Tests that need a hidden child pass plain WS_CHILD instead.
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;

// Builds the lparam of a mouse or move message. Going through uint16_t keeps a negative low part
// out of the high half: Pack(-5, 7) is 0x0007FFFB.
LPARAM Pack(int low, int high) {
  return static_cast<LPARAM>(static_cast<uint32_t>(static_cast<uint16_t>(low)) |
                             (static_cast<uint32_t>(static_cast<uint16_t>(high)) << 16));
}

RECT WindowRect(HWND window) {
  RECT rect{};
  EXPECT_TRUE(GetWindowRect(window, &rect));
  return rect;
}

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

class ChildWindowTest : public HeadlessWindowTest {
 protected:
  // The tests rely on this popup having no frame: its client area is 400 by 300 and starts at
  // screen point 100, 100. A child at 10, 20 is therefore at 110, 120 on the screen.
  HWND MakeParent() { return Make(WS_POPUP | WS_VISIBLE, {100, 100, 500, 400}); }

  // Keeps the order of arrival and drops messages not in wanted. To prove that a message did not
  // come, a test must list it there.
  std::vector<UINT> IdsOf(HWND window, const std::vector<UINT>& wanted) {
    std::vector<UINT> ids;
    for (const test::SeenMessage& seen : Seen()) {
      if (seen.window == window &&
          std::find(wanted.begin(), wanted.end(), seen.message) != wanted.end())
        ids.push_back(seen.message);
    }
    return ids;
  }

  // Gives the child window pixels of one colour and presents them.
  static void Paint(HWND child, uint32_t colour) {
    std::shared_ptr<WindowState> state = OwnWindowState(child);
    ASSERT_TRUE(state);
    {
      std::lock_guard<std::mutex> hold(state->lock);
      // Sizes the buffer to the client area before the fill, so the colour covers the child's
      // present size.
      ASSERT_TRUE(FitPixelsToClient(*state));
      std::fill(state->pixels.begin(), state->pixels.end(), colour);
    }
    PresentWindow(*state, RECT{0, 0, state->pixel_width, state->pixel_height});
  }

  // Reads one pixel of the last presented frame, stored row by row. A point right of or below the
  // frame gives 0xDEADBEEF, which differs from the colours painted here. Coordinates must not be
  // negative.
  static uint32_t Presented(HWND window, int x, int y) {
    PresentedFrame frame;
    EXPECT_TRUE(GetPresentedFrame(window, &frame));
    if (x >= frame.width || y >= frame.height)
      return 0xDEADBEEF;
    return frame.pixels[static_cast<size_t>(y) * frame.width + x];
  }
};

TEST_F(ChildWindowTest, AChildIsMadeInsideItsParentWithoutActivating) {
  HWND parent = MakeParent();
  Pump();
  // Drops the parent's own creation messages, so what follows belongs to making the child.
  Seen().clear();
  HWND child = Make(kChild | WS_CLIPSIBLINGS, {10, 20, 110, 70}, parent);
  ASSERT_NE(child, nullptr);
  // WM_GETMINMAXINFO and WM_ACTIVATE are asked for below but absent here, so equality also proves
  // that neither was sent.
  std::vector<UINT> expected{WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE,
                             WM_SIZE,     WM_MOVE,       WM_SHOWWINDOW};
  EXPECT_EQ(IdsOf(child, {WM_GETMINMAXINFO, WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE,
                          WM_SHOWWINDOW, WM_ACTIVATE}),
            expected);
  // The move is reported in the parent's client coordinates, not as the screen point 110, 120.
  EXPECT_EQ(Last(WM_MOVE)->lparam, Pack(10, 20));
  EXPECT_EQ(GetActiveWindow(), parent);

  EXPECT_EQ(GetParent(child), parent);
  EXPECT_TRUE(SameRect(WindowRect(child), {110, 120, 210, 170}));
  RECT client{};
  ASSERT_TRUE(GetClientRect(child, &client));
  EXPECT_TRUE(SameRect(client, {0, 0, 100, 50}));
  POINT point{5, 5};
  ASSERT_TRUE(ClientToScreen(child, &point));
  // The parent's 100, the child's offset 10 and the point's own 5 add up to 115.
  EXPECT_EQ(point.x, 115);
  EXPECT_EQ(point.y, 125);
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(child, GWL_STYLE)), kChild | WS_CLIPSIBLINGS);
  EXPECT_TRUE(IsWindowVisible(child));

  // The parent's style is its own to change.
  SetWindowLongW(parent, GWL_STYLE,
                 GetWindowLongW(parent, GWL_STYLE) | WS_CLIPCHILDREN | WS_CLIPSIBLINGS);
  EXPECT_TRUE(GetWindowLongW(parent, GWL_STYLE) & WS_CLIPCHILDREN);
}

TEST_F(ChildWindowTest, AChildNeedsAParentWindowOfTheThread) {
  HWND message_only = CreateWindowExW(0, L"HeadlessTest", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                      nullptr, nullptr);
  HWND gone = MakeParent();
  DestroyWindow(gone);
  // No parent at all, a message-only window and a handle already destroyed are refused alike.
  for (HWND parent : {static_cast<HWND>(nullptr), message_only, gone}) {
    // Cleared first, so the error checked below comes from this call and not from the round
    // before.
    SetLastError(0);
    EXPECT_EQ(Make(kChild, {0, 0, 10, 10}, parent), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  }
  DestroyWindow(message_only);
}

TEST_F(ChildWindowTest, SetWindowPosMovesAndSizesInTheParentsClientCoordinates) {
  HWND parent = MakeParent();
  HWND child = Make(kChild, {10, 20, 110, 70}, parent);
  struct Case {
    int x, y, width, height;
    UINT flags;
    RECT screen;
  };
  // Each case starts where the one before ended. The first keeps the size 100 by 50, and the
  // second keeps the place 130, 140. In the third, -5, 7 becomes 95, 107 on the screen, and a size
  // far beyond the parent's is taken without clamping.
  const Case cases[] = {
      {30, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER, {130, 140, 230, 190}},
      {0, 0, 200, 10, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE, {130, 140, 330, 150}},
      {-5, 7, 3000, 2500, SWP_NOZORDER, {95, 107, 3095, 2607}},
      // Shrunk to nothing in place.
      {0, 0, 0, 0, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE, {95, 107, 95, 107}},
  };
  for (const Case& c : cases) {
    Seen().clear();
    ASSERT_TRUE(SetWindowPos(child, nullptr, c.x, c.y, c.width, c.height, c.flags));
    EXPECT_TRUE(SameRect(WindowRect(child), c.screen)) << c.x << "," << c.width;
    // A child is not asked for size limits, which fits with both the huge and the empty size being
    // accepted.
    EXPECT_TRUE(IdsOf(child, {WM_GETMINMAXINFO}).empty());
    EXPECT_EQ(IdsOf(child, {WM_WINDOWPOSCHANGED}).size(), 1u);
  }
  // Two of the cases leave out SWP_NOACTIVATE, and still the child did not become active.
  EXPECT_EQ(GetActiveWindow(), parent);
  EXPECT_TRUE(IsWindowVisible(child));

  // Moving the parent carries the child along.
  SetWindowPos(parent, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  // The child is empty by now and sits at -5, 7 in its parent, so with the parent at 0, 0 both
  // corners fall on that point.
  EXPECT_TRUE(SameRect(WindowRect(child), {-5, 7, -5, 7}));
}

TEST_F(ChildWindowTest, ShowingAndHidingFollowTheParent) {
  HWND parent = MakeParent();
  // Made after the parent and therefore active, which lets the test see whether showing the child
  // changes the activation.
  HWND other = Make(WS_POPUP | WS_VISIBLE, {0, 0, 50, 50});
  HWND child = Make(WS_CHILD, {10, 10, 60, 60}, parent);
  EXPECT_EQ(GetActiveWindow(), other);
  EXPECT_FALSE(IsWindowVisible(child));

  // ShowWindow returns whether the window was visible before, so the first show gives false.
  EXPECT_FALSE(ShowWindow(child, SW_SHOW));
  EXPECT_TRUE(IsWindowVisible(child));
  EXPECT_EQ(GetActiveWindow(), other);
  EXPECT_TRUE(GetWindowLongW(child, GWL_STYLE) & WS_VISIBLE);

  ShowWindow(parent, SW_HIDE);
  // The child keeps its own WS_VISIBLE style while the parent is hidden, so it reappears with the
  // parent without being shown again.
  EXPECT_FALSE(IsWindowVisible(child));
  ShowWindow(parent, SW_SHOWNA);
  EXPECT_TRUE(IsWindowVisible(child));

  EXPECT_TRUE(ShowWindow(child, SW_HIDE));
  EXPECT_FALSE(IsWindowVisible(child));
  EXPECT_FALSE(ShowWindow(child, SW_HIDE));
}

TEST_F(ChildWindowTest, SetParentMovesAChildKeepingItsPlace) {
  HWND first = MakeParent();
  HWND second = Make(WS_POPUP | WS_VISIBLE, {600, 50, 900, 300});
  HWND child = Make(kChild, {10, 20, 110, 70}, first);
  HWND grandchild = Make(kChild, {1, 1, 5, 5}, child);

  // SetParent returns the former parent, so the second call below, which changes nothing, returns
  // second itself.
  EXPECT_EQ(SetParent(child, second), first);
  EXPECT_EQ(GetParent(child), second);
  // The offset 10, 20 is kept and counted from the new parent: 600 + 10 and 50 + 20. The
  // grandchild follows at one more in each direction.
  EXPECT_TRUE(SameRect(WindowRect(child), {610, 70, 710, 120}));
  EXPECT_TRUE(SameRect(WindowRect(grandchild), {611, 71, 615, 75}));
  EXPECT_EQ(SetParent(child, second), second);

  // Destroying the old parent leaves the moved child alone.
  DestroyWindow(first);
  EXPECT_TRUE(IsWindow(child));

  // Only child windows move, and never into themselves.
  for (auto [window, parent] : {std::pair{second, child}, std::pair{child, grandchild},
                                std::pair{child, child}, std::pair{child, first}}) {
    // The four refused pairs are a top-level window, a child put under its own child, a child put
    // under itself and a child put under a destroyed window.
    SetLastError(0);
    EXPECT_EQ(SetParent(window, parent), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  }
  // The refused calls left the child where it was.
  EXPECT_EQ(GetParent(child), second);
}

TEST_F(ChildWindowTest, ChildrenAreDestroyedWithTheirParentAfterIt) {
  HWND parent = MakeParent();
  HWND child = Make(kChild, {10, 10, 60, 60}, parent);
  HWND grandchild = Make(kChild, {1, 1, 5, 5}, child);
  HWND sibling = Make(WS_CHILD, {70, 10, 90, 30}, parent);
  Seen().clear();
  ASSERT_TRUE(DestroyWindow(parent));
  std::vector<HWND> destroyed;
  for (const test::SeenMessage& seen : Seen()) {
    if (seen.message == WM_DESTROY)
      destroyed.push_back(seen.window);
  }
  // A window gets WM_DESTROY before its children, and the child made later goes before the one
  // made earlier. The whole branch of child follows, and the hidden sibling is destroyed as well.
  std::vector<HWND> expected{parent, sibling, child, grandchild};
  EXPECT_EQ(destroyed, expected);
  for (HWND window : expected)
    EXPECT_FALSE(IsWindow(window));
}

TEST_F(ChildWindowTest, AChildsPixelsShowOverItsParentWhileItIsVisible) {
  HWND parent = MakeParent();
  HWND child = Make(kChild, {10, 20, 30, 40}, parent);
  Pump();
  Paint(child, 0xFF00FF00);
  EXPECT_EQ(Presented(parent, 10, 20), 0xFF00FF00u);
  // The right and bottom edges are exclusive: the child covers 10 to 29 across and 20 to 39 down,
  // so 30, 40 is already outside.
  EXPECT_EQ(Presented(parent, 29, 39), 0xFF00FF00u);
  EXPECT_NE(Presented(parent, 30, 40), 0xFF00FF00u);
  EXPECT_NE(Presented(parent, 9, 20), 0xFF00FF00u);

  // Partly outside the parent: only what lies inside is copied.
  SetWindowPos(child, nullptr, 390, 290, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  // At 390, 290 the 20 by 20 child has just 10 by 10 pixels inside the parent, whose last pixel is
  // 399, 299.
  Paint(child, 0xFF0000FF);
  EXPECT_EQ(Presented(parent, 399, 299), 0xFF0000FFu);
  SetWindowPos(child, nullptr, -5, -15, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  // From -5, -15 the child reaches to 15, 5, so the visible part is columns 0 to 14 and rows 0 to
  // 4.
  Paint(child, 0xFFFF0000);
  EXPECT_EQ(Presented(parent, 0, 0), 0xFFFF0000u);
  EXPECT_EQ(Presented(parent, 14, 4), 0xFFFF0000u);
  EXPECT_NE(Presented(parent, 15, 4), 0xFFFF0000u);
  EXPECT_NE(Presented(parent, 14, 5), 0xFFFF0000u);

  // Hidden, it is no longer laid over what the parent presents.
  ShowWindow(child, SW_HIDE);
  std::shared_ptr<WindowState> state = OwnWindowState(parent);
  {
    std::lock_guard<std::mutex> hold(state->lock);
    std::fill(state->pixels.begin(), state->pixels.end(), 0xFF111111);
  }
  PresentWindow(*state, RECT{0, 0, 400, 300});
  EXPECT_EQ(Presented(parent, 399, 299), 0xFF111111u);
}

TEST_F(ChildWindowTest, TheParentsMouseMessagesOverAChildAreTheChilds) {
  HWND parent = MakeParent();
  HWND child = Make(kChild, {10, 20, 110, 70}, parent);
  HWND hidden = Make(WS_CHILD, {200, 200, 300, 300}, parent);
  Pump();
  Seen().clear();
  MouseInput press;
  press.kind = MouseInput::Kind::kButtonDown;
  press.button = MouseButton::kLeft;
  // Points are in screen coordinates. 115, 125 less the parent's 100, 100 and the child's 10, 20
  // gives the 5, 5 the child receives.
  press.point = {115, 125};
  DeliverMouseInput(parent, press);
  press.kind = MouseInput::Kind::kButtonUp;
  // No visible child lies here, so the release goes to the parent at 150, 150, although the press
  // went to the child.
  press.point = {250, 250};
  DeliverMouseInput(parent, press);
  Pump();
  ASSERT_TRUE(Last(WM_LBUTTONDOWN));
  EXPECT_EQ(Last(WM_LBUTTONDOWN)->window, child);
  EXPECT_EQ(Last(WM_LBUTTONDOWN)->lparam, Pack(5, 5));
  ASSERT_TRUE(Last(WM_LBUTTONUP));
  EXPECT_EQ(Last(WM_LBUTTONUP)->window, parent);
  EXPECT_EQ(Last(WM_LBUTTONUP)->lparam, Pack(150, 150));
  EXPECT_TRUE(IdsOf(hidden, {WM_LBUTTONUP}).empty());

  // The focus goes inside the active window without activating the child.
  EXPECT_EQ(SetFocus(child), parent);
  // SetFocus returned the window that had the focus before, the parent, which also stays the
  // active one.
  EXPECT_EQ(GetFocus(), child);
  EXPECT_EQ(GetActiveWindow(), parent);
}

}  // namespace

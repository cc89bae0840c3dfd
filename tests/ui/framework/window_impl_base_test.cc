/*
 * Creates whole forms from skin files in a temporary resource folder and checks the frame
 * behaviour that the form base adds: shadow, caption buttons, hit testing, track sizes and monitor
 * changes. A form builds its skin while its window is being created and deletes itself when that
 * window ends, so tests never delete a form; they drop their pointer after destroying the window.
 * Most tests call Open, which writes the skin, creates the form and lays it out, and then send
 * real window messages or call a handler directly. The numbers assume a scale of 100 percent with
 * a shadow of 14 on each side.
 */
#include "ui/framework/window_impl_base.h"

#include <cstdint>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/code_page_conversion.h"
#include "platform/win32/headless_windows.h"
#include "platform/win32/input_api.h"
#include "platform/win32/top_level_window_api.h"
#include "platform/win32/window_geometry_api.h"
#include "platform/win32/window_style_api.h"
#include "tests/support/temp_dir.h"
#include "tests/ui/framework/core_test_scopes.h"
#include "ui/core/dpi_scale.h"
#include "ui/framework/control.h"
#include "ui/framework/control_kinds.h"
#include "ui/framework/event_args.h"
#include "ui/framework/layout.h"
#include "ui/framework/shadow_box.h"

namespace {

// Stands for the controls library's push button.
class PushButton : public ui::Control, public ui::ControlPushButtonKind {};

// A form on a skin of the test folder's "forms" folder; it notes its closes instead of fading.
class TestForm : public ui::WindowImplBase {
 public:
  // The flag belongs to the fixture, so it can still be read after the form has deleted itself.
  TestForm(std::wstring skin_file, bool* deleted)
      : skin_file_(std::move(skin_file)), deleted_(deleted) {}
  ~TestForm() override {
    if (deleted_)
      *deleted_ = true;
  }

  std::wstring GetWindowClassName() const override { return L"TestForm"; }
  std::wstring GetSkinFolder() override { return L"forms"; }
  std::wstring GetSkinFile() override { return skin_file_; }
  // Supplies the element that the builder itself does not know; null leaves every other name to
  // it.
  ui::Control* CreateControl(const std::wstring& name) override {
    return name == L"PushButton" ? new PushButton : nullptr;
  }
  void InitWindow() override { ++init_calls; }
  // Only records the code, so a click on the close button leaves the window open for further
  // checks.
  void Close(UINT code) override { closed_codes.push_back(code); }

  int init_calls = 0;
  std::vector<UINT> closed_codes;

 private:
  std::wstring skin_file_;
  bool* deleted_;
};

bool EqualRects(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Each half is cut to 16 bits first, so a negative coordinate cannot spill into the other half:
// Pack(-1, 2) gives 0x0002FFFF.
LPARAM Pack(int x, int y) {
  return static_cast<LPARAM>((static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16) |
                             static_cast<uint16_t>(x));
}

// "minbtn" is deliberately a plain control and the other two are push buttons. That difference
// decides which of them get wired and which count as caption area in the hit test.
constexpr char kFormSkin[] =
    "<Window size=\"400,300\" caption=\"0,0,0,40\" sizebox=\"4,4,4,4\">"
    "<VBox><HBox height=\"40\"><Control name=\"title\"/>"
    "<PushButton name=\"closebtn\" width=\"30\"/><PushButton name=\"maxbtn\" width=\"30\"/>"
    "<Control name=\"minbtn\" width=\"30\"/></HBox>"
    "<Control name=\"body\"/></VBox></Window>";

class WindowImplBaseTest : public testing::Test {
 protected:
  WindowImplBaseTest() {
    UseHeadlessWindows(true);
    // Makes the skins come from the folder and not from an archive that is still open.
    ui::GlobalManager::CloseZip();
    dir_.WriteFile("forms/form.xml", kFormSkin);
  }
  ~WindowImplBaseTest() override {
    // Destroying the window also deletes the form. A test whose window has already ended sets
    // form_ to null, so nothing is done twice here.
    if (form_ && IsWindow(hwnd_))
      DestroyWindow(hwnd_);
    SetHeadlessMonitors({});
    UseHeadlessWindows(false);
  }

  // Made at (100, 50) with its tree laid out over the client area.
  TestForm* Open(const std::string& skin) {
    dir_.WriteFile("forms/open.xml", skin);
    form_ = new TestForm(L"open.xml", &deleted_);
    hwnd_ = form_->Create(nullptr, L"form", WS_OVERLAPPEDWINDOW, 0, false, {0, 0, 0, 0});
    // A refused window has already deleted its form, so the handle stays null and the destructor
    // has nothing to destroy.
    if (!hwnd_)
      return nullptr;
    // The size is left alone because it comes from the skin; only the position is fixed.
    SetWindowPos(hwnd_, nullptr, 100, 50, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    LayOut();
    return form_;
  }

  // Gives the controls their positions directly, without waiting for a paint. It has to be
  // repeated when the client area changes, since the hit test looks for controls by position.
  void LayOut() {
    RECT client{};
    GetClientRect(hwnd_, &client);
    form_->GetRoot()->SetPos(client);
  }

  // WM_NCHITTEST carries screen coordinates. With the window at (100, 50) and a client area that
  // fills it, client point (5, 5) is sent as (105, 55).
  LRESULT HitTest(POINT client_point) {
    POINT screen_point = client_point;
    ClientToScreen(hwnd_, &screen_point);
    return SendMessageW(hwnd_, WM_NCHITTEST, 0, Pack(screen_point.x, screen_point.y));
  }

  TempDir dir_;
  // Initialized from dir_, so it has to be declared after it.
  test::ScopedResourceLanguage resources_{tbase::UTF8ToUTF16(dir_.path()), L""};
  test::ScopedDpiScale dpi_{100, true};
  TestForm* form_ = nullptr;
  HWND hwnd_ = nullptr;
  bool deleted_ = false;
};

// The shadow adds 28 to each axis, turning 400 x 300 into 428 x 328. The root is then the shadow
// box with the skin's tree inside it, and the resource path is the skin folder with a backslash
// added.
TEST_F(WindowImplBaseTest, CreatingBuildsTheSkinInsideTheShadowAndTheEndDeletesTheForm) {
  ASSERT_NE(Open(kFormSkin), nullptr);

  EXPECT_EQ(form_->init_calls, 1);
  EXPECT_EQ(form_->GetResourcePath(), L"forms\\");
  EXPECT_EQ(form_->GetRoot(), static_cast<ui::Control*>(form_->GetShadow().GetShadowBox()));
  EXPECT_NE(form_->FindControlByName(L"title"), nullptr);
  EXPECT_EQ(GetWindowLongW(hwnd_, GWL_STYLE) & WS_CAPTION, 0u);
  RECT window_rect{};
  GetWindowRect(hwnd_, &window_rect);
  EXPECT_EQ(window_rect.right - window_rect.left, 428);
  EXPECT_EQ(window_rect.bottom - window_rect.top, 328);

  DestroyWindow(hwnd_);
  EXPECT_TRUE(deleted_);
  form_ = nullptr;
}

// The first skin is not well formed; the second is, but contains no control to serve as root. Both
// must fail the creation, and the form deletes itself although no window was ever returned.
TEST_F(WindowImplBaseTest, ASkinThatDoesNotLoadRefusesTheWindowWithAMessageBox) {
  for (const char* skin : {"<Window><Box></Window>", "<Window><Class name=\"c\"/></Window>"}) {
    deleted_ = false;
    dir_.WriteFile("forms/broken.xml", skin);
    auto* form = new TestForm(L"broken.xml", &deleted_);
    // The headless message box writes its text and title to stderr, where they can be compared.
    testing::internal::CaptureStderr();

    HWND window = form->Create(nullptr, L"form", 0, 0, false, {0, 0, 0, 0});

    std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(window, nullptr) << skin;
    EXPECT_TRUE(deleted_) << skin;
    EXPECT_THAT(printed, testing::HasSubstr("Failed to load xml file forms\\broken.xml"));
    EXPECT_THAT(printed, testing::HasSubstr("Skin Error"));
  }
  EXPECT_TRUE(ui::GlobalManager::GetWindows().empty());
}

// The VBox is as wide as its widest child, 120, and as high as both together, 30 + 50 = 80. With
// the shadow off nothing is added, and the rectangle given to Create is overridden in position as
// well as size.
TEST_F(WindowImplBaseTest, ARootOfAutomaticSizeTakesItsMeasuredSizeAtTheOrigin) {
  dir_.WriteFile("forms/auto.xml",
                 "<Window shadowattached=\"false\"><VBox width=\"auto\" height=\"auto\">"
                 "<Control width=\"120\" height=\"30\"/><Control width=\"80\" height=\"50\"/>"
                 "</VBox></Window>");
  form_ = new TestForm(L"auto.xml", &deleted_);
  hwnd_ = form_->Create(nullptr, L"form", 0, 0, false, {300, 300, 310, 310});
  ASSERT_NE(hwnd_, nullptr);

  RECT window_rect{};
  GetWindowRect(hwnd_, &window_rect);
  EXPECT_EQ(window_rect.left, 0);
  EXPECT_EQ(window_rect.top, 0);
  EXPECT_EQ(window_rect.right, 120);
  EXPECT_EQ(window_rect.bottom, 80);
}

// A click on "closebtn" closes with code 1. "minbtn" has the right name but not the push button
// kind, so its click does nothing and the window is not minimized.
TEST_F(WindowImplBaseTest, CaptionButtonsOfThePushButtonKindAreWired) {
  ASSERT_NE(Open(kFormSkin), nullptr);

  form_->FindControlByName(L"closebtn")->SendEvent(ui::kEventClick);
  form_->FindControlByName(L"minbtn")->SendEvent(ui::kEventClick);
  EXPECT_EQ(form_->closed_codes, std::vector<UINT>{1});
  EXPECT_FALSE(IsIconic(hwnd_));

  // Without "restorebtn" the window maximizes and "maxbtn" stays.
  form_->FindControlByName(L"maxbtn")->SendEvent(ui::kEventClick);
  EXPECT_TRUE(IsZoomed(hwnd_));
  EXPECT_TRUE(form_->FindControlByName(L"maxbtn")->IsVisible());
}

// When both buttons exist, only the one that applies to the current state is visible, and the swap
// follows each change.
TEST_F(WindowImplBaseTest, MaximizeAndRestoreButtonsTradePlaces) {
  ASSERT_NE(Open("<Window size=\"400,300\"><HBox><PushButton name=\"maxbtn\"/>"
                 "<PushButton name=\"restorebtn\" visible=\"false\"/></HBox></Window>"),
            nullptr);
  ui::Control* maximize = form_->FindControlByName(L"maxbtn");
  ui::Control* restore = form_->FindControlByName(L"restorebtn");

  maximize->SendEvent(ui::kEventClick);
  EXPECT_TRUE(IsZoomed(hwnd_));
  EXPECT_FALSE(maximize->IsVisible());
  EXPECT_TRUE(restore->IsVisible());

  restore->SendEvent(ui::kEventClick);
  EXPECT_FALSE(IsZoomed(hwnd_));
  EXPECT_TRUE(maximize->IsVisible());
  EXPECT_FALSE(restore->IsVisible());
}

TEST_F(WindowImplBaseTest, TheHitTestGivesBordersCaptionAndClient) {
  ASSERT_NE(Open(kFormSkin), nullptr);
  // Client 428 x 328; the area inside the shadow is (14,14)-(414,314), the caption its top 40.
  // The caption row: "title" up to 324, then "closebtn" and "maxbtn" (push buttons) and "minbtn"
  // (a plain control) of 30 each.
  struct Case {
    POINT point;
    LRESULT code;
  };
  // The size box of 4 covers 14 to 18 and 410 to 414 across, so 15 and 412 hit borders, while
  // points in the shadow such as (5, 5) are client. In the caption row 330 and 360 fall on the
  // push buttons and stay client so that they get clicks; 400 falls on the plain "minbtn" and
  // drags the window.
  const Case cases[] = {
      {{5, 5}, HTCLIENT},        {{15, 15}, HTTOPLEFT},  {{200, 15}, HTTOP},
      {{412, 15}, HTTOPRIGHT},   {{15, 100}, HTLEFT},    {{412, 100}, HTRIGHT},
      {{15, 312}, HTBOTTOMLEFT}, {{200, 312}, HTBOTTOM}, {{412, 312}, HTBOTTOMRIGHT},
      {{200, 320}, HTCLIENT},    {{5, 100}, HTCLIENT},   {{200, 30}, HTCAPTION},
      {{330, 30}, HTCLIENT},     {{360, 30}, HTCLIENT},  {{400, 30}, HTCAPTION},
      {{200, 100}, HTCLIENT},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HitTest(c.point), c.code) << c.point.x << "," << c.point.y;
  }
}

TEST_F(WindowImplBaseTest, AMaximizedWindowHasNoResizeBorders) {
  ASSERT_NE(Open(kFormSkin), nullptr);
  ShowWindow(hwnd_, SW_MAXIMIZE);
  ASSERT_TRUE(IsZoomed(hwnd_));
  // The client area has grown, so the controls need new positions before they are hit.
  LayOut();
  RECT area{};
  GetClientRect(hwnd_, &area);
  RECT padding = form_->GetShadowPadding();

  // One pixel inside the corner would be a resize corner in a normal window; maximized, it belongs
  // to the caption, and the left edge halfway down is plain client.
  EXPECT_EQ(HitTest({area.left + padding.left + 1, area.top + padding.top + 1}), HTCAPTION);
  EXPECT_EQ(HitTest({area.left + padding.left + 1, area.bottom / 2}), HTCLIENT);
}

// The shadow padding is kept in two places, the form and the layout of the shadow box, and both
// must change together. The skin root's round corner of 3 goes to 0 and comes back with them.
TEST_F(WindowImplBaseTest, MaximizingDropsTheShadowAndRestoringBringsItBack) {
  ASSERT_NE(Open(kFormSkin), nullptr);
  ui::ShadowBox* box = form_->GetShadow().GetShadowBox();
  ASSERT_NE(box, nullptr);
  ui::Control* skin_root = box->GetItemAt(0);

  ShowWindow(hwnd_, SW_MAXIMIZE);
  RECT none{0, 0, 0, 0};
  EXPECT_TRUE(EqualRects(form_->GetShadowPadding(), none));
  EXPECT_TRUE(EqualRects(box->GetLayout()->GetPadding(), none));
  EXPECT_EQ(skin_root->GetBorderRound().cx, 0);

  ShowWindow(hwnd_, SW_RESTORE);
  RECT shadow{14, 14, 14, 14};
  EXPECT_TRUE(EqualRects(form_->GetShadowPadding(), shadow));
  EXPECT_TRUE(EqualRects(box->GetLayout()->GetPadding(), shadow));
  EXPECT_EQ(skin_root->GetBorderRound().cx, 3);
}

// No shadow box is put around the skin, so the resize border of 4 begins at the client edge itself
// and x = 2 already hits it.
TEST_F(WindowImplBaseTest, WithoutTheShadowTheWholeClientAreaIsTheFrame) {
  ASSERT_NE(Open("<Window size=\"400,300\" shadowattached=\"false\" sizebox=\"4,4,4,4\">"
                 "<Box/></Window>"),
            nullptr);

  EXPECT_EQ(form_->GetShadow().GetShadowBox(), nullptr);
  EXPECT_EQ(form_->GetRoot()->GetBorderRound().cx, 0);
  EXPECT_EQ(HitTest({2, 100}), HTLEFT);
  EXPECT_EQ(HitTest({1, 1}), HTTOPLEFT);
  EXPECT_EQ(HitTest({100, 100}), HTCLIENT);
}

// The work area starts at y = 40 and is 1080 - 40 = 1040 high. Limits include the shadow, 300 + 28
// = 328 and 500 + 28 = 528, while a maximum width of 0 means no limit and stays 0.
TEST_F(WindowImplBaseTest, TrackSizesComeFromTheWorkAreaAndTheSkinsLimits) {
  SetHeadlessMonitors({{{0, 0, 1920, 1080}, {0, 40, 1920, 1080}, true}});
  ASSERT_NE(Open("<Window size=\"400,300\" mininfo=\"300,200\" maxinfo=\"0,500\"><Box/></Window>"),
            nullptr);
  auto track = [this] {
    MINMAXINFO info{};
    // Starts as true so that the false checked below must come from the handler, which fills in
    // the values and leaves the message to further processing.
    bool handled = true;
    form_->OnGetMinMaxInfo(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info), handled);
    EXPECT_FALSE(handled);
    return info;
  };

  MINMAXINFO info = track();
  EXPECT_EQ(info.ptMaxPosition.x, 0);
  EXPECT_EQ(info.ptMaxPosition.y, 40);
  EXPECT_EQ(info.ptMaxSize.x, 1920);
  EXPECT_EQ(info.ptMaxSize.y, 1040);
  EXPECT_EQ(info.ptMinTrackSize.x, 328);
  EXPECT_EQ(info.ptMinTrackSize.y, 228);
  EXPECT_EQ(info.ptMaxTrackSize.x, 0);
  EXPECT_EQ(info.ptMaxTrackSize.y, 528);

  // A limit of the shadow alone is none.
  form_->SetMinInfo({28, 28});
  // The maximize area is counted from the work area's corner: y becomes 40 + 10 = 50, and the size
  // is 810 - 10 = 800 by 610 - 10 = 600.
  form_->SetMaximizeArea({10, 10, 810, 610});
  info = track();
  EXPECT_EQ(info.ptMinTrackSize.x, 0);
  EXPECT_EQ(info.ptMinTrackSize.y, 0);
  EXPECT_EQ(info.ptMaxPosition.x, 10);
  EXPECT_EQ(info.ptMaxPosition.y, 50);
  EXPECT_EQ(info.ptMaxSize.x, 800);
  EXPECT_EQ(info.ptMaxSize.y, 600);
}

TEST_F(WindowImplBaseTest, TheNonClientMessagesAreTheFormsOwn) {
  ASSERT_NE(Open(kFormSkin), nullptr);

  // Answering 1 to a deactivation lets the change of activation go ahead while the form keeps its
  // own frame.
  EXPECT_EQ(SendMessageW(hwnd_, WM_NCACTIVATE, 0, 0), 1);
  EXPECT_EQ(SendMessageW(hwnd_, WM_NCACTIVATE, 1, 0), 0);
  // The double click on the caption is swallowed, so it does not maximize the window.
  EXPECT_EQ(SendMessageW(hwnd_, WM_NCLBUTTONDBLCLK, HTCAPTION, 0), 0);
  EXPECT_FALSE(IsZoomed(hwnd_));
  bool handled = false;
  EXPECT_EQ(form_->FilterMessage(WM_CLOSE, 0, 0, handled), 0);
  EXPECT_FALSE(handled);
  SendMessageW(hwnd_, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  EXPECT_TRUE(IsIconic(hwnd_));
  form_->ActiveWindow();
  EXPECT_FALSE(IsIconic(hwnd_));

  // SC_CLOSE becomes WM_CLOSE, which destroys the window and the form with it.
  SendMessageW(hwnd_, WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_TRUE(deleted_);
  EXPECT_FALSE(IsWindow(hwnd_));
  form_ = nullptr;
}

// 144 dpi against the standard 96 is 150 percent, so each shadow side goes from 14 to 21. The
// form, the saved padding and the shadow box's layout must all agree, or a later maximize and
// restore would bring back the old width.
TEST_F(WindowImplBaseTest, ADpiChangeRescalesTheProcessAndTheShadow) {
  ASSERT_NE(Open(kFormSkin), nullptr);

  // The low and high words carry the horizontal and vertical dpi, here the same.
  SendMessageW(hwnd_, WM_DPICHANGED, 144 | (144 << 16), 0);

  EXPECT_EQ(ui::DpiScale::GetInstance().scale, 150);
  EXPECT_EQ(form_->GetShadowPadding().left, 21);
  EXPECT_EQ(form_->GetShadow().GetSavedPadding().bottom, 21);
  EXPECT_EQ(form_->GetShadow().GetShadowBox()->GetLayout()->GetPadding().top, 21);
}

TEST_F(WindowImplBaseTest, MaximizedOnAnotherMonitorTheFrameChangeTakesThatWorkArea) {
  SetHeadlessMonitors({{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, true},
                       {{1920, 0, 3200, 1024}, {1920, 30, 3200, 1024}, false}});
  ASSERT_NE(Open(kFormSkin), nullptr);
  // Moved before it is maximized, so that the second monitor is the one it belongs to.
  SetWindowPos(hwnd_, nullptr, 2000, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  ShowWindow(hwnd_, SW_MAXIMIZE);
  ASSERT_TRUE(IsZoomed(hwnd_));
  WINDOWPOS position{hwnd_, nullptr, 5, 5, 10, 10, SWP_FRAMECHANGED};
  WINDOWPOS plain = position;
  plain.flags = 0;
  bool handled = true;

  // Only a change with SWP_FRAMECHANGED is rewritten, to the second monitor's work area: x 1920, y
  // 30, width 3200 - 1920 = 1280 and height 1024 - 30 = 994. The same request without the flag
  // keeps its x of 5.
  form_->OnWindowPosChanging(WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&position), handled);
  form_->OnWindowPosChanging(WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&plain), handled);

  EXPECT_FALSE(handled);
  EXPECT_EQ(position.x, 1920);
  EXPECT_EQ(position.y, 30);
  EXPECT_EQ(position.cx, 1280);
  EXPECT_EQ(position.cy, 994);
  EXPECT_EQ(plain.x, 5);
}

}  // namespace

// The main window's tray icon: its record, its menu, the balloons other processes ask for and
// hiding to it, headless, on the shipped skin and language.

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "launcher/data/app_messages.h"
#include "launcher/data/state_id.h"
#include "launcher/update/patch_cancel_flag.h"
#include "platform/gdiplus/common_controls_api.h"
#include "platform/win32/copy_data_api.h"
#include "platform/win32/flash_window_api.h"
#include "platform/win32/icon_api.h"
#include "platform/win32/notify_icon_record.h"
#include "platform/win32/top_level_window_api.h"
#include "platform/win32/window_geometry_api.h"
#include "platform/win32/window_input.h"
#include "platform/win32/window_update_api.h"
#include "tests/support/file_wait.h"
#include "tests/windows/main_form_fixture.h"
#include "ui/controls/button.h"
#include "ui/core/global_manager.h"
#include "windows/tray_balloon_request.h"
#include "windows/tray_menu.h"

namespace test {
namespace {

// Drives the main window with the messages that a notification area, a menu and other processes
// would send it, then checks the window's state and what the headless platform layer recorded. The
// fixture opens the window and runs closures on its UI thread, where window state and menu
// controls are read. Icon, balloon and flash records are read from the test's own thread
// afterwards. Tests that depend on a notification area choose its presence explicitly, and
// launcher data that steers a close is set before Open().
constexpr LPARAM kDoubleClick = 0x0203;
// The tray callback carries the mouse message in its lParam. This is the press, and one more is
// the release.
constexpr LPARAM kRightButton = 0x0204;

// Empties the calling thread's queue without blocking. Messages posted while another is dispatched
// are handled too, as the loop ends only when nothing is left.
void PumpMessages() {
  MSG message{};
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

// The open tray menu, UI thread.
TrayMenu* OpenMenu() {
  for (ui::Window* window : ui::GlobalManager::GetWindows()) {
    // A dismissed menu may still be in the window list, so it is passed over. A null result
    // therefore means that no menu is open to the user.
    if (auto* menu = dynamic_cast<TrayMenu*>(window); menu && !menu->dismissed())
      return menu;
  }
  return nullptr;
}

// A click in the middle of the menu's row, after a paint has laid it out. UI thread.
void ClickRow(TrayMenu* menu, UINT id) {
  // UpdateWindow paints only where something is invalid, so the whole client area is invalidated
  // first. Otherwise the row's position could be read before it is laid out.
  InvalidateRect(menu->GetHWND(), nullptr, FALSE);
  UpdateWindow(menu->GetHWND());
  PumpMessages();
  // Rows are named after their command, so id 2026 is looked up as tray_menu_2026.
  ui::Control* row = menu->FindControlByName(L"tray_menu_" + std::to_wstring(id));
  // A failed ASSERT leaves this helper only; the calling test goes on.
  ASSERT_NE(row, nullptr);
  RECT pos = row->GetPos();
  POINT point = {(pos.left + pos.right) / 2, (pos.top + pos.bottom) / 2};
  // The row's rectangle is in client coordinates while mouse input is delivered in screen
  // coordinates.
  ClientToScreen(menu->GetHWND(), &point);
  for (MouseInput::Kind kind :
       {MouseInput::Kind::kMove, MouseInput::Kind::kButtonDown, MouseInput::Kind::kButtonUp}) {
    MouseInput input;
    input.kind = kind;
    // The pointer arrives on the row before the press, and a plain move carries no button.
    input.button = kind == MouseInput::Kind::kMove ? MouseButton::kNone : MouseButton::kLeft;
    input.point = point;
    DeliverMouseInput(menu->GetHWND(), input);
    PumpMessages();
  }
}

// The width counts UTF-16 units, not bytes. Longer text is cut, and text that fills the field
// leaves no terminating zero, which the parsing test relies on.
void Put(char16_t* field, size_t width, const std::u16string& text) {
  std::memset(field, 0, width * sizeof(char16_t));
  std::memcpy(field, text.data(), std::min(width, text.size()) * sizeof(char16_t));
}

TrayBalloonRequest Request(const std::u16string& title,
                           const std::u16string& text,
                           const std::u16string& sound,
                           HWND flash) {
  TrayBalloonRequest request;
  Put(request.title, 64, title);
  Put(request.text, 256, text);
  Put(request.sound, 1024, sound);
  // The handle travels as a 64-bit integer, so the record's layout doesn't depend on the sender's
  // pointer size.
  request.flash_window = reinterpret_cast<uint64_t>(flash);
  return request;
}

class TrayIconTest : public MainFormTest {
 protected:
  // The message is sent from inside RunSync, so it has been handled when this returns and the
  // bytes need to live only for the call. Refused and accepted requests both answer 0, so callers
  // must look at the records to tell them apart.
  void SendCopyData(ULONG_PTR tag, const void* bytes, DWORD size) {
    ui_.RunSync([&] {
      COPYDATASTRUCT data{tag, size, const_cast<void*>(bytes)};
      EXPECT_EQ(SendMessageW(window_, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data)), 0);
    });
  }
  // Empty both when there is no icon and when the icon has shown no balloon.
  std::vector<BalloonRecord> Balloons() {
    std::vector<NotifyIconRecord> icons = NotifyIconRecords();
    return icons.empty() ? std::vector<BalloonRecord>{} : icons.front().balloons;
  }
};

TEST_F(TrayIconTest, TheIconLivesFromTheWindowsStartUntilItsClose) {
  Open();
  std::vector<NotifyIconRecord> icons = NotifyIconRecords();
  ASSERT_EQ(icons.size(), 1u);
  EXPECT_EQ(icons[0].window, window_);
  EXPECT_EQ(icons[0].id, 0u);
  EXPECT_EQ(icons[0].flags, 0x17u);
  EXPECT_EQ(icons[0].callback_message, static_cast<UINT>(kMsgTrayIcon));
  EXPECT_EQ(icons[0].tip, L"");
  EXPECT_EQ(icons[0].version, 4u);
  // The program's icon at the large size.
  int width = 0, height = 0;
  std::vector<uint32_t> argb;
  ASSERT_TRUE(GetIconPixels(icons[0].icon, &width, &height, &argb));
  EXPECT_EQ(width, 32);
  ui_.RunSync([&] { EXPECT_NE(GetPropW(window_, L"NotifyTrayData"), nullptr); });
  Send(kMsgExitLauncher);
  // The records are read only after the UI has ended, since the icon's removal is part of the
  // close.
  ASSERT_TRUE(ui_.WaitForEnd(30));
  EXPECT_TRUE(NotifyIconRecords().empty());
}

TEST_F(TrayIconTest, HidingUsesTheTrayOnlyWhenOneHoldsTheIcon) {
  for (bool tray : {false, true}) {
    SCOPED_TRACE(tray);
    SetHeadlessNotificationArea(tray);
    // The window opens only on the first pass, so the second one changes the notification area
    // under a live window.
    if (!window_)
      Open();
    // Undoes the minimising that the first pass leaves behind, so that each pass hides a shown
    // window.
    Send(kMsgShowMainWindow);
    Send(kMsgHideToTray);
    ui_.RunSync([&] {
      // Without a tray the window ends up minimised but still visible in the Win32 sense; with one
      // it is invisible and not minimised.
      EXPECT_EQ(IsIconic(window_) != FALSE, !tray);
      EXPECT_EQ(IsWindowVisible(window_) != FALSE, !tray);
    });
  }
}

TEST_F(TrayIconTest, ADoubleClickShowsTheWindowAndChecksTheLauncher) {
  SetHeadlessNotificationArea(true);
  Open();
  Send(kMsgHideToTray);
  Send(kMsgTrayIcon, 0, kRightButton + 1);  // a right button's release does nothing
  ui_.RunSync([&] { EXPECT_FALSE(IsWindowVisible(window_)); });
  // Here -1 means that no update check has been started.
  EXPECT_EQ(StartedCheckMode(), -1);
  Send(kMsgTrayIcon, 0, kDoubleClick);
  ui_.RunSync([&] { EXPECT_TRUE(IsWindowVisible(window_)); });
  EXPECT_EQ(StartedCheckMode(), kUpdateModeLauncher);
}

TEST_F(TrayIconTest, TheMenuOpensAtTheCursorShowsAndExitsWithoutAsking) {
  SetHeadlessNotificationArea(true);
  LauncherData& data = LauncherData::GetInstance();
  // Both flags and the running download below would give an ordinary close a reason to ask, so the
  // empty list of boxes at the end shows that the tray's exit skips them.
  data.first_run = true;
  data.ask_close_option = true;
  Open();
  SetCurrentState(kStateDownloadFiles, kUpdateModeGame);
  ui_.RunSync([&] {
    MouseInput move;
    move.kind = MouseInput::Kind::kMove;
    // The delivered move also sets the cursor position that the menu is expected to open at.
    move.point = {700, 600};
    DeliverMouseInput(window_, move);
  });
  Send(kMsgHideToTray);
  Send(kMsgTrayIcon, 0, kRightButton);
  ui_.RunSync([&] {
    TrayMenu* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    POINT cursor{};
    GetCursorPos(&cursor);
    EXPECT_EQ(cursor.x, 700);
    RECT rect{};
    GetWindowRect(menu->GetHWND(), &rect);
    // The menu's bottom left corner sits on the cursor: with the cursor at (700, 600) it extends
    // upwards and to the right.
    EXPECT_EQ(rect.left, cursor.x);
    EXPECT_EQ(rect.bottom, cursor.y);
    auto* open = dynamic_cast<ui::Button*>(menu->FindControlByName(L"tray_menu_2026"));
    auto* exit = dynamic_cast<ui::Button*>(menu->FindControlByName(L"tray_menu_2028"));
    ASSERT_NE(open, nullptr);
    ASSERT_NE(exit, nullptr);
    EXPECT_EQ(open->GetText(), L"Open Launcher");
    EXPECT_EQ(exit->GetText(), L"Exit");
    ClickRow(menu, kMsgShowMainWindow);
  });
  Settle();
  ui_.RunSync([&] {
    EXPECT_TRUE(IsWindowVisible(window_));
    EXPECT_EQ(OpenMenu(), nullptr);
  });
  EXPECT_EQ(StartedCheckMode(), -1);  // "open" only shows

  // Cleared first, so that finding it true at the end proves the exit set it.
  PatchCancelFlag = false;
  Send(kMsgTrayIcon, 0, kRightButton);
  ui_.RunSync([&] {
    TrayMenu* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    ClickRow(menu, kMsgExitLauncher);
  });
  ASSERT_TRUE(ui_.WaitForEnd(30));
  EXPECT_TRUE(boxes_.asked.empty());  // neither the download warning nor the first-run box
  EXPECT_TRUE(PatchCancelFlag);
}

// The menu keeps the texts of the language the window started with.
TEST_F(TrayIconTest, ALaterLanguageLeavesTheMenusTexts) {
  Open();
  LauncherData& data = LauncherData::GetInstance();
  data.settings.language = "de";
  data.language_changed = true;
  Send(kMsgTopWindow);
  // Confirms that the switch really took place; otherwise an English menu below would prove
  // nothing.
  ui_.RunSync([] { EXPECT_EQ(ui::GlobalManager::GetLanguage(), L"de"); });
  Send(kMsgTrayIcon, 0, kRightButton);
  ui_.RunSync([&] {
    TrayMenu* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    auto* exit = dynamic_cast<ui::Button*>(menu->FindControlByName(L"tray_menu_2028"));
    ASSERT_NE(exit, nullptr);
    EXPECT_EQ(exit->GetText(), L"Exit");
  });
}

// The low word names the command; an id the menu lacks changes nothing.
TEST_F(TrayIconTest, OnlyTheMenusCommandsAreTaken) {
  Open();
  // Starting minimised makes a wrongly accepted show command visible as a restored window.
  ui_.RunSync([&] { ::ShowWindow(window_, SW_MINIMIZE); });
  Send(WM_COMMAND, kMsgHideToTray, 0);
  ui_.RunSync([&] { EXPECT_TRUE(IsIconic(window_)); });
  // A control's notification that happens to carry a menu id.
  Send(WM_COMMAND, kMsgShowMainWindow, static_cast<LPARAM>(0x1234));
  ui_.RunSync([&] { EXPECT_TRUE(IsIconic(window_)); });
  // With a zero lParam the high word is ignored: 0x10000 plus the id still selects the id.
  Send(WM_COMMAND, kMsgShowMainWindow | (1u << 16), 0);
  ui_.RunSync([&] { EXPECT_FALSE(IsIconic(window_)); });
  EXPECT_EQ(StartedCheckMode(), -1);
}

TEST_F(TrayIconTest, ABalloonRequestShowsRespectsQuietTimeAndFlashes) {
  Open();
  HWND flash = reinterpret_cast<HWND>(uintptr_t{0x1234});
  TrayBalloonRequest quiet = Request(u"Update", u"Ready to play", u"", flash);
  SendCopyData(1, &quiet, sizeof(quiet));  // another tag
  EXPECT_TRUE(Balloons().empty());
  // The buffer starts with a valid request and is one byte longer, so only the announced size can
  // cause the refusal, and the largest size still stays within the buffer.
  std::vector<uint8_t> longer(sizeof(quiet) + 1);
  std::memcpy(longer.data(), &quiet, sizeof(quiet));
  for (DWORD size : {DWORD{0}, DWORD{sizeof(quiet) - 1}, DWORD{sizeof(quiet) + 1}})
    SendCopyData(0, longer.data(), size);
  EXPECT_TRUE(Balloons().empty());
  EXPECT_TRUE(FlashRecords().empty());

  SendCopyData(0, &quiet, sizeof(quiet));
  // The sound goes to the desktop's player, here one that notes its words.
  dir_.WriteFile(
      "bin/paplay",
      "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.tmp\" && /bin/mv \"$0.tmp\" \"$0.words\"\n");
  // The script must be executable to be run by name. It writes its arguments to a temporary file
  // and renames it, so a waiting reader never sees half of them, and it calls mv by full path
  // because PATH will hold only this directory.
  chmod(dir_.Join("bin/paplay").c_str(), 0755);
  dir_.WriteFile("ding.wav", "RIFF");
  // PATH is replaced, not extended, so that no installed player can be found instead. The old
  // value is kept to be put back after the send.
  const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
  setenv("PATH", dir_.Join("bin").c_str(), 1);
  std::u16string sound;
  // Each byte becomes one UTF-16 unit, which suits an ASCII path.
  for (char c : dir_.Join("ding.wav"))
    sound.push_back(static_cast<char16_t>(c));
  TrayBalloonRequest with_sound = Request(u"A", u"B", sound, flash);
  SendCopyData(0, &with_sound, sizeof(with_sound));
  setenv("PATH", path.c_str(), 1);
  std::vector<BalloonRecord> balloons = Balloons();
  // Only the two well-formed requests count; the one with another tag and the three of wrong size
  // left nothing.
  ASSERT_EQ(balloons.size(), 2u);
  EXPECT_EQ(balloons[0].title, L"Update");
  EXPECT_EQ(balloons[0].text, L"Ready to play");
  // The two balloons' flags differ in the single bit 0x10, which is set when the request names its
  // own sound.
  EXPECT_EQ(balloons[0].info_flags, 0x80u);
  EXPECT_EQ(balloons[1].info_flags, 0x90u);  // the shell's own sound is left out
  std::vector<FlashRecord> flashes = FlashRecords();
  ASSERT_EQ(flashes.size(), 2u);
  EXPECT_EQ(flashes[0].window, flash);
  EXPECT_EQ(flashes[0].flags, 0x0Eu);
  EXPECT_EQ(flashes[0].count, 5u);
  EXPECT_EQ(WaitForFileText(dir_.Join("bin/paplay.words")), "--\n" + dir_.Join("ding.wav") + "\n");
  // The icon's own flags are back after the balloon.
  EXPECT_EQ(NotifyIconRecords().front().flags, 0x17u);
}

TEST(TrayBalloonRequestTest, FieldsEndAtTheirZeroOrTheirWidth) {
  // The title fills all 64 units, so it has no terminator and must end at the field's width.
  TrayBalloonRequest request = Request(std::u16string(64, u'x'), u"caf\u00e9 \U0001F3AE", u"", 0);
  // The text takes units 0 to 6, the emoji being a surrogate pair at 5 and 6. Unit 7 was the
  // terminator, and the zero at unit 8 now ends the text. The lone surrogate is expected to become
  // U+FFFD.
  request.text[7] = 0xD800;  // an unpaired surrogate before the zero
  COPYDATASTRUCT data{0, sizeof(request), &request};
  std::optional<BalloonRequestFields> fields = ReadBalloonRequest(&data);
  ASSERT_TRUE(fields);
  EXPECT_EQ(fields->title, std::wstring(64, L'x'));
  EXPECT_EQ(fields->text, L"caf\u00e9 \U0001F3AE\uFFFD");
  EXPECT_EQ(fields->sound, L"");
  // The size is still right here, so the null pointer alone causes the refusal.
  data.lpData = nullptr;
  EXPECT_FALSE(ReadBalloonRequest(&data));
  EXPECT_FALSE(ReadBalloonRequest(nullptr));
}

// The first close with a tray to hide in: choosing the tray hides the window (not minimised)
// and the next close hides at once without a box.
TEST_F(TrayIconTest, TheFirstRunChoiceOfTheTrayHidesNowAndLater) {
  SetHeadlessNotificationArea(true);
  LauncherData& data = LauncherData::GetInstance();
  data.first_run = true;
  data.ask_close_option = true;
  Open();
  // One answer is enough for both closes, because only the first may ask.
  ui_.RunSync([&] { boxes_.answers = {0}; });
  for (int close = 0; close < 2; ++close) {
    Send(kMsgShowMainWindow);
    Send(WM_SYSCOMMAND, SC_CLOSE, 0);
    ui_.RunSync([&] {
      EXPECT_FALSE(IsWindowVisible(window_));
      EXPECT_FALSE(IsIconic(window_));
    });
  }
  EXPECT_EQ(boxes_.asked, std::vector<std::wstring>{L"STRING_SHUT_OPTION_NOTICE"});
  EXPECT_TRUE(data.GetSettings().closeToHide);
}

}  // namespace
}  // namespace test

// Notification-area icons and window flashes of headless windows: the record kept for them, the
// tray that headless windows see, and the calls refused.

#include <gtest/gtest.h>

#include <cstring>

#include "platform/win32/flash_window_api.h"
#include "platform/win32/notify_icon_record.h"
#include "tests/platform/headless_window_fixture.h"

namespace {

using test::HeadlessWindowTest;

// Fills in the data for icon calls and looks icons up in the record, keyed by window and id
// together.
class TrayNotifyIconTest : public HeadlessWindowTest {
 protected:
  // The flags start at 0, so no optional field counts until a test names it in uFlags.
  NOTIFYICONDATAW Data(HWND window, UINT id) {
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof(data);
    data.hWnd = window;
    data.uID = id;
    return data;
  }
  // The result points into records_, which the next call replaces. A pointer from an earlier call
  // must not be used after that, so tests look the icon up again after each change. Null means
  // there is no such icon.
  const NotifyIconRecord* Record(HWND window, UINT id) {
    records_ = NotifyIconRecords();
    for (const NotifyIconRecord& record : records_) {
      if (record.window == window && record.id == id)
        return &record;
    }
    return nullptr;
  }

  std::vector<NotifyIconRecord> records_;
};

TEST_F(TrayNotifyIconTest, AnIconIsAddedOnceChangedAndDeleted) {
  HWND window = Make();
  ASSERT_NE(window, nullptr);
  NOTIFYICONDATAW data = Data(window, 7);
  // Only the fields named here are taken from the data, the callback message and the tip.
  data.uFlags = NIF_MESSAGE | NIF_TIP;
  data.uCallbackMessage = 2025;
  std::wcscpy(data.szTip, L"tip");
  ASSERT_TRUE(Shell_NotifyIconW(NIM_ADD, &data));
  EXPECT_FALSE(Shell_NotifyIconW(NIM_ADD, &data));  // once per window and id
  data.uVersion = NOTIFYICON_VERSION_4;
  EXPECT_TRUE(Shell_NotifyIconW(NIM_SETVERSION, &data));
  // Version 5 is refused, and the record checked below still holds the 4 set before it.
  data.uVersion = 5;
  EXPECT_FALSE(Shell_NotifyIconW(NIM_SETVERSION, &data));

  const NotifyIconRecord* record = Record(window, 7);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->callback_message, 2025u);
  EXPECT_EQ(record->tip, L"tip");
  EXPECT_EQ(record->version, 4u);
  EXPECT_TRUE(record->balloons.empty());

  // A balloon: title and text bounded by their widths, the tip left as it was.
  data.uFlags = NIF_INFO;
  // szInfoTitle is 64 units wide, so this fills it to the last one. The reader has to stop at the
  // width: the record holds exactly 64 letters and nothing of the field that follows.
  std::wmemset(data.szInfoTitle, L'T', 64);  // no terminating zero
  std::wcscpy(data.szInfo, L"text");
  data.dwInfoFlags = NIIF_RESPECT_QUIET_TIME | NIIF_NOSOUND;
  EXPECT_TRUE(Shell_NotifyIconW(NIM_MODIFY, &data));
  record = Record(window, 7);
  ASSERT_NE(record, nullptr);
  ASSERT_EQ(record->balloons.size(), 1u);
  EXPECT_EQ(record->balloons[0].title, std::wstring(64, L'T'));
  EXPECT_EQ(record->balloons[0].text, L"text");
  // NIIF_RESPECT_QUIET_TIME is 0x80 and NIIF_NOSOUND is 0x10; both are kept as given.
  EXPECT_EQ(record->balloons[0].info_flags, 0x90u);
  EXPECT_EQ(record->tip, L"tip");

  EXPECT_TRUE(Shell_NotifyIconW(NIM_DELETE, &data));
  EXPECT_EQ(Record(window, 7), nullptr);
  // With the icon gone, changing, deleting or versioning it fails, and 9 is not a message at all.
  for (DWORD message : {NIM_MODIFY, NIM_DELETE, NIM_SETVERSION, DWORD{9}})
    EXPECT_FALSE(Shell_NotifyIconW(message, &data)) << message;
  EXPECT_FALSE(Shell_NotifyIconW(NIM_ADD, nullptr));
  // An icon belongs to a window, so data without one cannot be added.
  NOTIFYICONDATAW no_window = Data(nullptr, 1);
  EXPECT_FALSE(Shell_NotifyIconW(NIM_ADD, &no_window));
}

TEST_F(TrayNotifyIconTest, AHeadlessIconIsInATrayOnlyWhileOneIsThere) {
  HWND window = Make();
  ASSERT_NE(window, nullptr);
  // An id of 0 is as good as another and does not mean "no icon".
  NOTIFYICONDATAW data = Data(window, 0);
  EXPECT_FALSE(NotifyIconInTray(window, 0));  // no icon yet
  SetHeadlessNotificationArea(true);
  // A notification area alone is not enough; the icon must have been added too.
  EXPECT_FALSE(NotifyIconInTray(window, 0));
  ASSERT_TRUE(Shell_NotifyIconW(NIM_ADD, &data));
  EXPECT_TRUE(NotifyIconInTray(window, 0));
  EXPECT_FALSE(NotifyIconInTray(window, 1));
  // Taking the area away hides the icon but keeps its record, so the delete below still finds it.
  SetHeadlessNotificationArea(false);
  EXPECT_FALSE(NotifyIconInTray(window, 0));
  EXPECT_TRUE(Shell_NotifyIconW(NIM_DELETE, &data));
}

TEST_F(TrayNotifyIconTest, AFlashIsRecordedAndAWrongSizeRefused) {
  HWND window = Make();
  ASSERT_NE(window, nullptr);
  // The record may already hold flashes from elsewhere, so the test counts from here and not from
  // zero.
  size_t before = FlashRecords().size();
  FLASHWINFO info{};
  // One byte short is enough to be refused, and a refused call leaves no record.
  info.cbSize = sizeof(info) - 1;
  info.hwnd = window;
  info.dwFlags = FLASHW_TRAY | FLASHW_TIMERNOFG;
  info.uCount = 5;
  EXPECT_FALSE(FlashWindowEx(&info));
  EXPECT_FALSE(FlashWindowEx(nullptr));
  EXPECT_EQ(FlashRecords().size(), before);
  info.cbSize = sizeof(info);
  // With 8-byte handles: 4 bytes of size, 4 of padding, 8 of window, three fields of 4 and 4 more
  // of padding make 32.
  EXPECT_EQ(sizeof(info), 32u);
  FlashWindowEx(&info);  // a headless window has no hint to report as set before
  std::vector<FlashRecord> flashes = FlashRecords();
  ASSERT_EQ(flashes.size(), before + 1);
  EXPECT_EQ(flashes.back().window, window);
  // FLASHW_TRAY is 0x2 and FLASHW_TIMERNOFG is 0xC, together 0xE.
  EXPECT_EQ(flashes.back().flags, 0x0Eu);
  EXPECT_EQ(flashes.back().count, 5u);
}

}  // namespace

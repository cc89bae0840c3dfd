/*
 * Keeps one notification record for adding, changing and deleting the icon, and a menu list with a
 * matching command map. A right click opens the menu; its choice returns to the owner as
 * WM_COMMAND, and OnCommand turns that into the message whose number is the id. Install has to run
 * first: without an owner, icon events, commands and balloons are ignored.
 */
#include "windows/tray_icon.h"

#include <cstring>

#include "launcher/data/app_messages.h"
#include "platform/win32/flash_window_api.h"
#include "platform/win32/icon_api.h"
#include "platform/win32/input_api.h"
#include "platform/win32/monitor_api.h"
#include "platform/win32/sound_api.h"
#include "platform/win32/top_level_window_api.h"
#include "ui/core/language_table.h"
#include "windows/program_icon.h"
#include "windows/tray_balloon_request.h"
#include "windows/tray_menu.h"

namespace {

constexpr UINT kIconId = 0;
constexpr DWORD kBalloonFlags = NIIF_RESPECT_QUIET_TIME;
constexpr UINT kFlashCount = 5;

template <size_t N>
void CopyBounded(WCHAR (&target)[N], const std::wstring& text) {
  // Leaves room for the zero: a text of 64 characters or more in a 64-wide target is cut to 63.
  size_t count = text.size() < N ? text.size() : N - 1;
  std::wmemcpy(target, text.data(), count);
  target[count] = L'\0';
}

}  // namespace

TrayIcon::TrayIcon() : notify_data{} {}

TrayIcon::~TrayIcon() {
  Remove();
}

void TrayIcon::Install(HWND window) {
  owner = window;
  notify_data = NOTIFYICONDATAW{};
  notify_data.cbSize = sizeof(notify_data);
  notify_data.hWnd = window;
  notify_data.uID = kIconId;
  notify_data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP | NIF_INFO;
  notify_data.uCallbackMessage = kMsgTrayIcon;
  notify_data.hIcon = launcher_windows::LoadProgramIcon(SM_CXICON, SM_CYICON);
  // The icon's creation does not depend on the answers: the window works without an icon.
  Shell_NotifyIconW(NIM_ADD, &notify_data);
  // The version can be set only for an icon that has been added, and it decides how OnIconEvent
  // has to read lParam.
  notify_data.uVersion = NOTIFYICON_VERSION_4;
  Shell_NotifyIconW(NIM_SETVERSION, &notify_data);

  // Clears the commands of an earlier Install too; AddMenuItem would otherwise keep their old
  // texts.
  DestroyMenus();
  popup_menu.emplace();
  ui::LanguageTable& language = ui::LanguageTable::GetInstance();
  AddMenuItem(kMsgShowMainWindow, language.GetString(L"STRING_NOTIFYTRAY_OPEN"));
  AddMenuItem(kMsgExitLauncher, language.GetString(L"STRING_NOTIFYTRAY_EXIT"));
}

void TrayIcon::Remove() {
  DestroyMenus();
  // The owner marks an installed icon, so the destructor after an explicit Remove deletes nothing
  // twice.
  if (owner)
    Shell_NotifyIconW(NIM_DELETE, &notify_data);
  owner = nullptr;
}

void TrayIcon::AddMenuItem(UINT id, const std::wstring& text) {
  if (!popup_menu)
    return;
  popup_menu->push_back(TrayMenuItem{id, text});
  commands.emplace(id, text);  // an id already there keeps its first text
}

void TrayIcon::DestroyMenus() {
  commands.clear();
  CloseOpenMenu();
  popup_menu.reset();
}

void TrayIcon::CloseOpenMenu() {
  // The menu may have closed and deleted itself since, so the handle is checked before use.
  if (open_menu_ && IsWindow(open_menu_))
    DestroyWindow(open_menu_);
  open_menu_ = nullptr;
}

void TrayIcon::OnIconEvent(LPARAM detail) {
  if (!owner)
    return;
  // Under version 4 the high word carries the icon's id and has to be masked off.
  LPARAM event = detail & 0xFFFF;
  if (event == WM_LBUTTONDBLCLK) {
    SendMessageW(owner, kMsgShowMainWindow, 2, 0);
    return;
  }
  if (event == WM_RBUTTONDOWN && popup_menu)
    TrackMenu();
}

void TrayIcon::TrackMenu() {
  POINT cursor{};
  GetCursorPos(&cursor);
  // The owner has to be in the foreground for the menu to take the focus and later notice losing
  // it.
  SetForegroundWindow(owner);
  // Only one handle is remembered, so an earlier menu has to go before the new one replaces it.
  CloseOpenMenu();
  if (TrayMenu* menu = TrayMenu::Track(owner, *popup_menu, cursor))
    open_menu_ = menu->GetHWND();
  SendMessageW(owner, WM_NULL, 0, 0);
}

bool TrayIcon::OnCommand(WPARAM command, LPARAM source) {
  if (source != 0)
    return false;
  auto found = commands.find(static_cast<UINT>(command & 0xFFFF));
  if (!owner || found == commands.end())
    return false;
  // The id doubles as the message number, so an id missing from the map must not get this far.
  SendMessageW(owner, found->first, 0, 0);
  return true;
}

bool TrayIcon::InTray() const {
  return owner && NotifyIconInTray(owner, kIconId);
}

void TrayIcon::ShowBalloon(const COPYDATASTRUCT* data) {
  std::optional<BalloonRequestFields> request = ReadBalloonRequest(data);
  if (!owner || !request)
    return;
  CopyBounded(notify_data.szInfoTitle, request->title);
  CopyBounded(notify_data.szInfo, request->text);
  // The balloon goes out with NIF_INFO alone, leaving icon and tip untouched; the record's own
  // flags are put back whether or not it was shown.
  UINT flags = notify_data.uFlags;
  DWORD info_flags = notify_data.dwInfoFlags;
  notify_data.uFlags = NIF_INFO;
  // A request with its own sound silences the balloon's, so the two do not play together.
  notify_data.dwInfoFlags = kBalloonFlags | (request->sound.empty() ? 0 : NIIF_NOSOUND);
  BOOL shown = Shell_NotifyIconW(NIM_MODIFY, &notify_data);
  notify_data.uFlags = flags;
  notify_data.dwInfoFlags = info_flags;
  // A balloon that was refused brings neither flashing nor sound.
  if (!shown)
    return;
  FLASHWINFO flash{};
  flash.cbSize = sizeof(flash);
  flash.hwnd = request->flash_window;
  flash.dwFlags = FLASHW_TRAY | FLASHW_TIMERNOFG;
  flash.uCount = kFlashCount;
  FlashWindowEx(&flash);
  // The player runs beside the launcher: the UI thread does not wait for the sound's end.
  if (!request->sound.empty())
    PlaySoundW(request->sound.c_str(), nullptr, SND_FILENAME | SND_SYSTEM);
}

/*
 * Builds a popup window with one button per item, places it near a point and reports the choice to
 * the owner. Track creates, places and shows it; InitWindow fills the list. Choice, Esc and loss
 * of focus all go through Dismiss, whose closing_ flag lets only the first of them count.
 */
#include "windows/tray_menu.h"

#include <algorithm>
#include <string>

#include "platform/win32/input_api.h"
#include "platform/win32/monitor_api.h"
#include "platform/win32/top_level_window_api.h"
#include "platform/win32/window_geometry_api.h"
#include "platform/win32/window_style_api.h"
#include "ui/controls/button.h"
#include "ui/framework/box.h"
#include "ui/framework/event_args.h"

namespace {

constexpr wchar_t kItemList[] = L"menu_items";
constexpr wchar_t kItemClass[] = L"tray_menu_item";
constexpr wchar_t kItemPrefix[] = L"tray_menu_";

}  // namespace

TrayMenu::TrayMenu(HWND owner, std::vector<TrayMenuItem> items)
    : owner_(owner), items_(std::move(items)) {}

TrayMenu* TrayMenu::Track(HWND owner, const std::vector<TrayMenuItem>& items, POINT point) {
  auto* menu = new TrayMenu(owner, items);
  // Taken while the menu surely exists; after a failed Create it tells whether there is still
  // something to delete.
  std::weak_ptr<tbase::WeakFlag> alive = menu->GetWeakFlag();
  if (!menu->Create(owner, L"TrayMenu", WS_POPUP, WS_EX_TOOLWINDOW | WS_EX_TOPMOST, true,
                    RECT{0, 0, 0, 0})) {
    // A refused skin has deleted the menu already.
    if (!alive.expired())
      delete menu;
    return nullptr;
  }
  // Placed before it is shown, so it does not appear at the screen's origin first.
  menu->PlaceAt(point);
  menu->ShowWindow(true, true);
  return menu;
}

void TrayMenu::InitWindow() {
  // One handler on the root serves all buttons, whose clicks bubble up to it.
  if (auto* root = dynamic_cast<ui::Box*>(GetRoot()))
    root->AttachBubbledEvent(ui::kEventClick,
                             ToWeakCallback([this](ui::EventArgs* args) { return OnClick(args); }));
  auto* list = dynamic_cast<ui::Box*>(FindControlByName(kItemList));
  if (!list)
    return;
  for (const TrayMenuItem& item : items_) {
    auto* button = new ui::Button;
    // The id goes into the name, such as "tray_menu_7" for 7, and OnClick finds the item by it.
    button->SetName(kItemPrefix + std::to_wstring(item.id));
    // The list owns the button only once it has been added; a refused one is still ours to delete.
    if (!list->Add(button)) {
      delete button;
      return;
    }
    // The class is the menu skin's own, found through the window.
    button->ApplyClass(kItemClass);
    button->SetText(item.text);
  }
}

void TrayMenu::PlaceAt(POINT point) {
  RECT rect{};
  GetWindowRect(GetHWND(), &rect);
  int width = rect.right - rect.left;
  int height = rect.bottom - rect.top;
  MONITORINFO monitor{};
  monitor.cbSize = sizeof(monitor);
  RECT area{point.x, point.y - height, point.x + width, point.y};
  if (GetMonitorInfoW(MonitorFromPoint(point, MONITOR_DEFAULTTONEAREST), &monitor)) {
    const RECT& work = monitor.rcWork;
    // With a work area from 0 to 1920 and a width of 200, a click at 1850 moves the left edge to
    // 1720. A menu larger than the work area keeps its left and top edges visible, since the max
    // is applied last.
    area.left = std::max(work.left, std::min(area.left, work.right - width));
    area.top = std::max(work.top, std::min(area.top, work.bottom - height));
  }
  SetWindowPos(GetHWND(), nullptr, area.left, area.top, width, height,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT TrayMenu::HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  // One loss of focus can bring both messages; Dismiss ignores the second.
  if ((message == WM_ACTIVATE && (wparam & 0xFFFF) == WA_INACTIVE) || message == WM_KILLFOCUS)
    Dismiss();
  return WindowImplBase::HandleMessage(message, wparam, lparam);
}

LRESULT TrayMenu::OnKeyDown(UINT message, WPARAM wparam, LPARAM, bool& handled) {
  handled = message == WM_KEYDOWN && wparam == VK_ESCAPE;
  if (handled)
    Dismiss();
  return 0;
}

void TrayMenu::Dismiss() {
  if (closing_)
    return;
  // Set before Close, because closing can itself deactivate the window and lead back here through
  // HandleMessage.
  closing_ = true;
  Close(0);
}

bool TrayMenu::OnClick(ui::EventArgs* args) {
  if (closing_ || !args || !args->Sender)
    return true;
  const std::wstring& name = args->Sender->GetName();
  for (const TrayMenuItem& item : items_) {
    if (name != kItemPrefix + std::to_wstring(item.id))
      continue;
    // Copied first, since the menu and the item may be gone once Dismiss has closed the window.
    HWND owner = owner_;
    UINT id = item.id;
    Dismiss();
    // Posted, not sent, so the owner handles the command after this click handler has returned.
    PostMessageW(owner, WM_COMMAND, id, 0);
    break;
  }
  return true;
}

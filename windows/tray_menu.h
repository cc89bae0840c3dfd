#pragma once

// The tray icon's popup menu: a small window of the framework at the pointer, one button per
// command. Choosing a command closes the menu and posts the owner WM_COMMAND with the command's
// id; the menu closes without a command when it loses the focus or on Esc. Made with new; the
// window deletes it when it is gone. UI thread.

#include <vector>

#include "ui/framework/window_impl_base.h"
#include "windows/tray_menu_item.h"

class TrayMenu : public ui::WindowImplBase {
 public:
  // Opens the menu with its bottom left corner at `point` (screen), kept on the monitor's work
  // area. Null when no window could be made.
  static TrayMenu* Track(HWND owner, const std::vector<TrayMenuItem>& items, POINT point);

  std::wstring GetWindowClassName() const override { return L"TrayMenu"; }
  std::wstring GetSkinFolder() override { return L"traymenu"; }
  std::wstring GetSkinFile() override { return L"skin.xml"; }
  void InitWindow() override;
  LRESULT HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) override;
  LRESULT OnKeyDown(UINT message, WPARAM wparam, LPARAM lparam, bool& handled) override;

  // Closes without a command; the first close wins.
  void Dismiss();
  bool dismissed() const { return closing_; }

 private:
  TrayMenu(HWND owner, std::vector<TrayMenuItem> items);
  bool OnClick(ui::EventArgs* args);
  void PlaceAt(POINT point);

  HWND owner_;
  std::vector<TrayMenuItem> items_;
  bool closing_ = false;
};

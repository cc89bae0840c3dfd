#pragma once

// The small window above the pre-download's progress while the pointer rests on it: downloaded
// and total size, time left and speed, at the main window's right edge. Made with new on the UI
// thread by the download page, which keeps it until it closes it; deletes itself when its window
// is gone.

#include <string>

#include "ui/controls/label.h"
#include "ui/framework/window_impl_base.h"

class PreDlcPopupForm : public ui::WindowImplBase {
 public:
  std::wstring GetWindowClassName() const override { return L"PreDlcPopupForm"; }
  std::wstring GetSkinFolder() override { return L"predlc"; }
  std::wstring GetSkinFile() override { return L"popup_skin.xml"; }
  void Close(UINT code = 0) override;
  void InitWindow() override;

  // Creates the popup over the main window, above anchor (the hover area, in the main window's
  // client coordinates without its shadow), and shows the three texts. False, with no window
  // made, when there is no main window or the window could not be made; the caller then deletes
  // the object.
  bool PlaceBesideMainWindow(const RECT& anchor,
                             const std::wstring& size_text,
                             const std::wstring& time_text,
                             const std::wstring& speed_text);
  void SetTimeAndSpeed(const std::wstring& time_text, const std::wstring& speed_text);
  // Written directly by the download page as its figures change; null when the skin lacks it.
  ui::Label* size_label() const { return size_label_; }

 private:
  ui::Label* size_label_ = nullptr;
  ui::Label* time_label_ = nullptr;
  ui::Label* speed_label_ = nullptr;
};

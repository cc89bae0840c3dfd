#pragma once

// The combo's drop-down: a borderless popup window owned by the combo's window that shows the
// combo's list while it is open. It closes when it loses the focus (any WM_KILLFOCUS not naming
// itself; the combo posts one with wParam 0 to close it), hands the list back and deletes
// itself when its window is gone. Made only by Combo::Activate. Lives on the UI thread.

#include <string>

#include "ui/framework/window.h"

namespace ui {

class Box;
class Combo;

class CComboWnd : public Window {
 public:
  CComboWnd();

  // Makes and shows the popup beside the combo; false when no window came up.
  bool Init(Combo* combo);
  // The combo goes first: the popup lets go of it and closes on its own.
  void ForgetCombo();

  std::wstring GetWindowClassName() const override;
  LRESULT HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) override;
  void OnFinalMessage(HWND window) override;

  bool IsClosing() const { return closing_; }

 private:
  // Below the combo, or above it when there is no room below or the combo asks for it; screen
  // coordinates.
  RECT PopupRect() const;
  void OnCreate();
  void OnFocusLost();
  // Back in the combo's window: laid out again and focused.
  void RestoreCombo();
  // Takes the list out of the popup's root; nothing when it is not there.
  void TakeBackList();

  Combo* combo_ = nullptr;
  Box* list_holder_ = nullptr;
  bool closing_ = false;
};

}  // namespace ui

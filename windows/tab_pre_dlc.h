#pragma once

// A page of the main window's pre-download panel, built from its own skin into the tab box
// "tab_predlc" and kept by the window for its whole life. The plain page is page 0, the empty
// one; the others find their controls in InitPage and forget them in ReleaseControls. The window
// selects the page and refreshes it as the pre-download flow reports. UI thread.

#include <cstdint>
#include <string>

#include "base/weak_callback.h"
#include "ui/framework/vbox.h"

namespace ui {
class TabBox;
}  // namespace ui

namespace MainComponents {

class TabPreDlc : public ui::VBox, public virtual tbase::SupportWeakCallback {
 public:
  // The tab box that holds the page; set by the window before the page is filled.
  void SetTabBox(ui::TabBox* tab_box) { tab_box_ = tab_box; }
  ui::TabBox* GetTabBox() const { return tab_box_; }

  virtual void InitPage() {}
  virtual void ReleaseControls() {}
  // The flow's value for the page; -11 shows the texts again after a language change.
  virtual void Refresh(int32_t /*value*/) {}
  // Tells the game's windows which state the pre-download is in (kMsgPreDlcState).
  virtual void ReportStateToGame();

 protected:
  static void SendStateToGame(int32_t code);
  // The first control of the page's own tree with the name, or null: several pages use the
  // same names, so the window's name map cannot tell them apart.
  ui::Control* FindPageControl(const std::wstring& name);
  template <typename T>
  T* FindPageControlAs(const std::wstring& name) {
    return dynamic_cast<T*>(FindPageControl(name));
  }
  // Makes the hint box the parent of the two labels, so that their events reach the box's
  // handlers. False, changing nothing, when one of the three is missing.
  bool JoinHintBox(ui::Box* hint_box, ui::Control* title, ui::Control* info);
  // The control is the box or lies below it.
  static bool IsWithin(const ui::Control* control, const ui::Control* box);
  // The event was raised by the box or by a control below it.
  static bool ComesFrom(const ui::EventArgs* args, const ui::Control* box);

 private:
  ui::TabBox* tab_box_ = nullptr;
};

}  // namespace MainComponents

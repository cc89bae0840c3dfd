#pragma once

// The base of the settings window's pages: a list element built from its own skin and kept by
// the window's page list for the window's life. Each page finds and wires its controls in
// InitPage and edits only the window's copy of the settings. UI thread.

#include <string>

#include "base/weak_callback.h"
#include "ui/controls/list_container_element.h"

class SettingForm;

namespace SettingComponents {

class TabPage : public ui::ListContainerElement, public virtual tbase::SupportWeakCallback {
 public:
  virtual void InitPage(const std::wstring& name, SettingForm* owner);
  virtual void ReleaseControls();
  // Brings the page up to the launcher's current state.
  virtual void RefreshState() {}
  virtual void OnPagesScrolled() {}

  SettingForm* form = nullptr;

 protected:
  // The first control of the page's own tree with exactly that name, or null.
  ui::Control* FindPageControl(const std::wstring& name) const;
  template <typename T>
  T* FindPageControlAs(const std::wstring& name) const {
    return dynamic_cast<T*>(FindPageControl(name));
  }
  // No check, update or repair may start while one runs for the game or the launcher.
  static bool GameWorkAllowed();
  // While the game runs, its window is brought forward in place of new work on its files: the
  // settings close and the launcher goes to the tray. True when that happened.
  bool HandOverToRunningGame();
};

}  // namespace SettingComponents

#pragma once

// A page of the main window's asset area: built from its own skin, then kept by the window for
// its whole life. The plain page is the empty one; the others find their controls in InitPage and
// forget them in ReleaseControls. UI thread.

#include <string>

#include "base/weak_callback.h"
#include "ui/framework/vbox.h"

namespace MainComponents {

class TabAsset : public ui::VBox, public virtual tbase::SupportWeakCallback {
 public:
  virtual void InitPage() {}
  virtual void ReleaseControls() {}
  virtual void RefreshTexts() {}

 protected:
  // The first control of the page's own tree with the name, or null.
  ui::Control* FindPageControl(const std::wstring& name) const;
  template <typename T>
  T* FindPageControlAs(const std::wstring& name) const {
    return dynamic_cast<T*>(FindPageControl(name));
  }
};

}  // namespace MainComponents

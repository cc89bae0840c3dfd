#include "windows/tab_label.h"

#include "windows/element_lookup.h"

namespace MainComponents {

void TabLabel::InitElement() {
  tab_name_ = FindControlBelowAs<ui::Label>(*this, L"tab_name");
  tab_line_ = FindControlBelow(*this, L"tab_line");
  // The children take no mouse, so the label itself sees the mouse come and go.
  AttachEvent(ui::kEventMouseEnter,
              ToWeakCallback([this](ui::EventArgs* args) { return OnMouseEnter(args); }));
  AttachEvent(ui::kEventMouseLeave,
              ToWeakCallback([this](ui::EventArgs* args) { return OnMouseLeave(args); }));
}

bool TabLabel::OnMouseEnter(ui::EventArgs*) {
  if (!tab_name_)
    return false;
  tab_name_->SetState(ui::kControlStateHot);
  tab_name_->SetHotAlpha(255);
  tab_name_->Invalidate();
  return false;
}

// The chosen tab keeps its highlighted name.
bool TabLabel::OnMouseLeave(ui::EventArgs*) {
  if (!tab_name_ || IsSelected())
    return false;
  tab_name_->SetState(ui::kControlStateNormal);
  tab_name_->SetHotAlpha(0);
  tab_name_->Invalidate();
  return false;
}

}  // namespace MainComponents

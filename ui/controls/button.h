#pragma once

// A label that is a push button: its text centred, activated by a click or by Space and Return
// while focused, in the Tab order, and able to ask for a context menu. Made on a control
// ("Button") or on a box ("ButtonBox"); the skinned window wires its caption buttons through the
// kind markers. Lives on the UI thread.

#include <type_traits>

#include "platform/win32/windows_types.h"
#include "ui/controls/label.h"
#include "ui/framework/control_kinds.h"

namespace ui {

template <typename InheritBaseClass>
using PushButtonKindOf = std::
    conditional_t<std::is_same_v<InheritBaseClass, Box>, BoxPushButtonKind, ControlPushButtonKind>;

constexpr WCHAR kKeySpace = 0x20;
constexpr WCHAR kKeyReturn = 0x0D;

template <typename InheritBaseClass>
class ButtonTemplate : public LabelTemplate<InheritBaseClass>,
                       public PushButtonKindOf<InheritBaseClass> {
 public:
  ButtonTemplate() {
    this->text_style_ = kButtonTextStyle;
    RECT padding = {0, 0, 0, 5};
    DpiScale::GetInstance().ScaleRect(padding);
    this->text_padding_ = padding;
    this->ArrangeOrInvalidate();
  }

  bool IsTabStop() const override { return this->IsKeyboardEnabled() && this->IsEnabled(); }

 protected:
  bool HandleEvent(EventArgs& args) override {
    if (IsMouseEventType(args.Type) && !this->IsMouseEnabled()) {
      if (Box* parent = this->GetParent()) {
        parent->DispatchEvent(args);
        return false;
      }
      return Control::HandleEvent(args);
    }
    if (args.Type == kEventKeyDown && this->IsKeyboardEnabled() &&
        (args.KeyChar == kKeySpace || args.KeyChar == kKeyReturn)) {
      this->Activate();
      return true;
    }
    if (args.Type == kEventInternalMenu) {
      if (!this->IsContextMenuUsed())
        return false;
      this->SendEvent(kEventMenu, args.WParam, args.LParam);
      return true;
    }
    return LabelTemplate<InheritBaseClass>::HandleEvent(args);
  }

 private:
  static bool IsMouseEventType(EventType type) {
    return type >= kEventMouseFirst && type <= kEventMouseLast;
  }
};

using Button = ButtonTemplate<Control>;
using ButtonBox = ButtonTemplate<Box>;

}  // namespace ui

#include "ui/controls/control_factory.h"

#include <functional>
#include <map>

#include "ui/controls/scroll_bar.h"
#include "ui/controls/tab_box.h"
#include "ui/framework/hlayout.h"
#include "ui/framework/layout.h"
#include "ui/framework/vlayout.h"
#include "ui/framework/window_builder.h"

namespace ui {

namespace {

using Maker = std::function<Control*()>;

// One row per element name; each control's file adds its rows as it is built.
const std::map<std::wstring, Maker>& Makers() {
  static const auto* makers = new std::map<std::wstring, Maker>{
      {L"ScrollBar", [] { return new ScrollBar; }},
      {L"TabBox", [] { return new TabBox(new Layout); }},
      {L"HTabBox", [] { return new TabBox(new HLayout); }},
      {L"VTabBox", [] { return new TabBox(new VLayout); }},
  };
  return *makers;
}

}  // namespace

Control* CreateStandardControl(const std::wstring& name) {
  auto found = Makers().find(name);
  return found == Makers().end() ? nullptr : found->second();
}

void RegisterStandardControls() {
  WindowBuilder::SetControlFactory(CreateStandardControl);
}

}  // namespace ui

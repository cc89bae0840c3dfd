/*
 * Turns an element name into a new control through one table of maker functions, and hands that
 * lookup to WindowBuilder. Text elements come in pairs, one built on Control and one on Box, while
 * tab and list boxes differ by the layout they are given.
 */
#include "ui/controls/control_factory.h"

#include <functional>
#include <map>

#include "ui/controls/button.h"
#include "ui/controls/check_box.h"
#include "ui/controls/circle_progress.h"
#include "ui/controls/label.h"
#include "ui/controls/list_box.h"
#include "ui/controls/list_container_element.h"
#include "ui/controls/option.h"
#include "ui/controls/progress.h"
#include "ui/controls/rich_edit.h"
#include "ui/controls/scroll_bar.h"
#include "ui/controls/tab_box.h"
#include "ui/framework/hlayout.h"
#include "ui/framework/layout.h"
#include "ui/framework/tile_layout.h"
#include "ui/framework/vlayout.h"
#include "ui/framework/window_builder.h"

namespace ui {

namespace {

using Maker = std::function<Control*()>;

// One row per element name; each control's file adds its rows as it is built.
const std::map<std::wstring, Maker>& Makers() {
  // Built on the first lookup and deliberately never deleted, so no destructor runs at exit and
  // the table stays usable during shutdown. Every maker returns a fresh object, so two elements of
  // the same name share nothing.
  static const auto* makers = new std::map<std::wstring, Maker>{
      {L"Label", [] { return new LabelTemplate<Control>; }},
      {L"LabelBox", [] { return new LabelTemplate<Box>; }},
      {L"Button", [] { return new ButtonTemplate<Control>; }},
      {L"ButtonBox", [] { return new ButtonTemplate<Box>; }},
      {L"CheckBox", [] { return new CheckBoxTemplate<Control>; }},
      {L"CheckBoxBox", [] { return new CheckBoxTemplate<Box>; }},
      {L"Option", [] { return new OptionTemplate<Control>; }},
      {L"OptionBox", [] { return new OptionTemplate<Box>; }},
      {L"Progress", [] { return new Progress; }},
      {L"CircleProgress", [] { return new CircleProgress; }},
      {L"ScrollBar", [] { return new ScrollBar; }},
      {L"TabBox", [] { return new TabBox(new Layout); }},
      {L"HTabBox", [] { return new TabBox(new HLayout); }},
      {L"VTabBox", [] { return new TabBox(new VLayout); }},
      {L"ListBox", [] { return new ListBox(new Layout); }},
      {L"HListBox", [] { return new ListBox(new HLayout); }},
      {L"VListBox", [] { return new ListBox(new VLayout); }},
      {L"TileListBox", [] { return new ListBox(new TileLayout); }},
      {L"ListContainerElement", [] { return new ListContainerElement; }},
      {L"RichEdit", [] { return new RichEdit; }},
  };
  return *makers;
}

}  // namespace

// The match is exact and case-sensitive: "Label" makes a control, "label" gives null. Both calls
// of Makers return the same map, which is what makes the comparison with end() valid.
Control* CreateStandardControl(const std::wstring& name) {
  auto found = Makers().find(name);
  return found == Makers().end() ? nullptr : found->second();
}

// Only the function is handed over here; the table is not built until a name is looked up.
void RegisterStandardControls() {
  WindowBuilder::SetControlFactory(CreateStandardControl);
}

}  // namespace ui

#pragma once

// Kinds of control that the window's own logic asks about, while the classes themselves live in
// the controls library above: the caption buttons are wired only on push buttons of the control
// family, and the caption never swallows the mouse over a push button or a text entry.

namespace ui {

// Push buttons made on a control (the "Button" element and its subclasses).
class ControlPushButtonKind {
 public:
  virtual ~ControlPushButtonKind() = default;
};

// Push buttons made on a box ("ButtonBox").
class BoxPushButtonKind {
 public:
  virtual ~BoxPushButtonKind() = default;
};

// The rich edit.
class TextEntryKind {
 public:
  virtual ~TextEntryKind() = default;
};

// The rich edit's "wanttab": Tab goes to it instead of moving the focus.
class TabWantingKind {
 public:
  virtual ~TabWantingKind() = default;
  virtual bool WantsTab() const = 0;
};

}  // namespace ui

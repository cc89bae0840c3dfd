#pragma once

// A window without a handle for control tests: it records what would reach the system (the
// rectangles invalidated, the messages posted) and lets a test set what the message handling
// would (the controls under the mouse and pressed, the last mouse position).

#include <vector>

#include "ui/framework/window.h"

namespace test {

class TestWindow : public ui::Window {
 public:
  struct PostedMessage {
    UINT message;
    WPARAM wparam;
    LPARAM lparam;
  };

  // Plain windows here: no shadow unless a test attaches one.
  TestWindow() { shadow_.SetAttached(false); }

  void SetNewHover(ui::Control* control) { new_hover_ = control; }
  void SetHover(ui::Control* control) { hover_ = control; }
  void SetPressed(ui::Control* control) { pressed_ = control; }
  void SetLastMousePos(POINT point) { last_mouse_position_ = point; }
  void SetLayered(bool layered) { layered_ = layered; }
  void SetShadow(bool attached, RECT padding) {
    shadow_.SetAttached(attached);
    shadow_.SetPadding(padding);
  }

  const std::vector<RECT>& invalidated() const { return invalidated_; }
  const std::vector<PostedMessage>& posted() const { return posted_; }
  void ClearRecords() {
    invalidated_.clear();
    posted_.clear();
  }

 protected:
  void InvalidateClientRect(const RECT& rect) override { invalidated_.push_back(rect); }
  void PostWindowMessage(UINT message, WPARAM wparam, LPARAM lparam) override {
    posted_.push_back({message, wparam, lparam});
  }

 private:
  std::vector<RECT> invalidated_;
  std::vector<PostedMessage> posted_;
};

}  // namespace test

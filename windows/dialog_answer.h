#pragma once

// A dialog's answer to its opener: given once, however often the player presses while the
// dialog fades out, and handed over through a task posted to the UI thread. UI thread.

#include <functional>

namespace ui {
class Window;
}

namespace launcher_windows {

class DialogAnswer {
 public:
  using Callback = std::function<void(int)>;

  void SetCallback(Callback callback) { callback_ = std::move(callback); }
  bool given() const { return given_; }
  // The first call closes the dialog (code 0) and posts the result to the callback; later calls
  // do nothing.
  void Give(ui::Window* dialog, int result);

 private:
  Callback callback_;
  bool given_ = false;
};

}  // namespace launcher_windows

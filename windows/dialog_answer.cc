/*
 * Sets the flag before closing, so a repeated call returns early; the posted task holds copies and
 * needs neither object.
 */
#include "windows/dialog_answer.h"

#include "base/thread_registry.h"
#include "ui/framework/window.h"

namespace launcher_windows {

void DialogAnswer::Give(ui::Window* dialog, int result) {
  if (given_)
    return;
  given_ = true;
  dialog->Close(0);
  if (!callback_)
    return;
  Callback callback = callback_;
  ThreadRegistry::PostTask(kThreadUI, [callback, result] { callback(result); });
}

}  // namespace launcher_windows

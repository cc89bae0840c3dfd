/*
 * Sets up the base loop with a window-message pump and the UI type.
 */
#include "base/ui_message_loop.h"

#include "base/win_ui_message_pump.h"

namespace tbase {

UIMessageLoop::UIMessageLoop() {
  pump_ = std::make_shared<WinUIMessagePump>();
  type_ = kUIMessageLoop;
}

}  // namespace tbase

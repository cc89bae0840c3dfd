/*
 * Replaces the base constructor's default pump with the completion-packet one.
 */
#include "base/io_message_loop.h"

#include "base/win_io_message_pump.h"

namespace tbase {

IOMessageLoop::IOMessageLoop() {
  pump_ = std::make_shared<WinIOMessagePump>();
  type_ = kIOMessageLoop;
}

}  // namespace tbase

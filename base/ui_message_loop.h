#pragma once

// The UI thread's loop: tasks interleaved with window messages.

#include "base/message_loop.h"

namespace tbase {

class UIMessageLoop : public MessageLoop {
 public:
  UIMessageLoop();
};

}  // namespace tbase

#pragma once

// An IO thread's loop: tasks interleaved with completion packets.

#include "base/message_loop.h"

namespace tbase {

class IOMessageLoop : public MessageLoop {
 public:
  IOMessageLoop();
};

}  // namespace tbase

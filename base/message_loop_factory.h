#pragma once

// Makes the loop of a framework thread started with its own kind of loop.

#include <memory>

namespace tbase {

class MessageLoop;

class MessageLoopFactory {
 public:
  virtual ~MessageLoopFactory() = default;
  // Called on the thread that will run the loop.
  virtual std::unique_ptr<MessageLoop> CreateMessageLoop() = 0;
};

}  // namespace tbase

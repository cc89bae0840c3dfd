#pragma once

// Dispatches a thread's messages and gives the runtime one unit of loop work when the queue has
// run dry after a message other than painting or mouse moves. The manager owns one; nothing
// installs it in a pump, and the runtime runs its own thread, so the unit of work does nothing.

#include "base/win_message_pump.h"

namespace tov_comp {

class CefMessageLoopDispatcher : public tbase::WinMessagePump::Dispatcher {
 public:
  bool Dispatch(const MSG& message) override;
};

}  // namespace tov_comp

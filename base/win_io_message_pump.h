#pragma once

// The pump of IO threads: completion packets of an IO completion port interleaved with tasks.
// Lives on the thread that runs its loop; ScheduleWork may come from any thread.

#include "base/observer_list.h"
#include "base/win_message_pump.h"
#include "platform/win32/completion_port.h"

namespace tbase {

class WinIOMessagePump : public WinMessagePump {
 public:
  class IOHandler;

  // What a completion names: the operation's OVERLAPPED and the handler that owns it.
  struct IOContext {
    OVERLAPPED overlapped;
    IOHandler* handler;
  };

  class IOHandler {
   public:
    virtual ~IOHandler() = default;
    virtual void OnIOCompleted(IOContext* context, DWORD bytes_transferred, DWORD error) = 0;
  };

  class IOObserver {
   public:
    virtual ~IOObserver() = default;
    virtual void WillProcessIOEvent() = 0;
    virtual void DidProcessIOEvent() = 0;
  };

  WinIOMessagePump();
  ~WinIOMessagePump() override;
  WinIOMessagePump(const WinIOMessagePump&) = delete;
  WinIOMessagePump& operator=(const WinIOMessagePump&) = delete;

  void ScheduleWork() override;
  void ScheduleDelayedWork(const int64_t& delayed_work_time) override;

  void AddObserver(IOObserver* observer) { observers_.AddObserver(observer); }
  void RemoveObserver(IOObserver* observer) { observers_.RemoveObserver(observer); }
  HANDLE completion_port() const { return port_; }

 private:
  void DoRunLoop() override;
  bool WaitForIoCompletion(DWORD timeout);

  HANDLE port_;
  ObserverList<IOObserver> observers_;
};

}  // namespace tbase

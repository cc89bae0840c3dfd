#pragma once

// The packets of one completion port; any thread may post and take them.

#include <deque>
#include <mutex>
#include <optional>

#include "platform/win32/completion_port.h"

class CompletionPortObject : public KernelObject {
 public:
  struct Packet {
    DWORD bytes_transferred;
    ULONG_PTR completion_key;
    OVERLAPPED* overlapped;
  };

  CompletionPortObject();
  ~CompletionPortObject() override;

  void Post(const Packet& packet);
  // Takes the oldest packet, waiting at most `milliseconds`.
  std::optional<Packet> Take(DWORD milliseconds);

 private:
  std::optional<Packet> TakeQueued();

  const int descriptor_;
  std::mutex lock_;
  std::deque<Packet> packets_;
};

/*
 * Keeps packets in a queue under a mutex and uses an eventfd to wake waiting threads. Post appends
 * a packet and signals the eventfd; Take alternates between trying the queue and polling the
 * descriptor, and holds no lock while it waits. The functions that take handles check that the
 * handle is a port and turn an empty result into a time-out error.
 */
#include "platform/win32/completion_port_object.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <vector>

#include "platform/win32/clock.h"
#include "platform/win32/descriptor_wait.h"
#include "platform/win32/error_codes.h"

namespace {
constexpr DWORD kWaitTimeoutError = 258;
}  // namespace

// Non-blocking, so that neither a drain nor a write can stall a thread that holds the lock.
CompletionPortObject::CompletionPortObject()
    : descriptor_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

CompletionPortObject::~CompletionPortObject() {
  close(descriptor_);
}

void CompletionPortObject::Post(const Packet& packet) {
  // The packet and its signal go in under the lock that TakeQueued holds for its empty check and
  // drain. Otherwise a drain could swallow the signal of a packet just queued and leave a waiter
  // asleep.
  std::lock_guard<std::mutex> hold(lock_);
  packets_.push_back(packet);
  uint64_t one = 1;
  [[maybe_unused]] ssize_t written = write(descriptor_, &one, sizeof(one));
}

std::optional<CompletionPortObject::Packet> CompletionPortObject::TakeQueued() {
  std::lock_guard<std::mutex> hold(lock_);
  if (packets_.empty()) {
    // Drained only once the queue is empty: while packets remain, the descriptor stays readable
    // for other waiters.
    DrainDescriptor(descriptor_);
    return std::nullopt;
  }
  Packet packet = packets_.front();
  packets_.pop_front();
  return packet;
}

std::optional<CompletionPortObject::Packet> CompletionPortObject::Take(DWORD milliseconds) {
  // Taken once, so that rounds lost to another thread that took the packet first all count against
  // the same time-out.
  DWORD start = timeGetTime();
  std::vector<pollfd> descriptors{{descriptor_, POLLIN, 0}};
  for (;;) {
    if (auto packet = TakeQueued())
      return packet;
    // A last look at the queue catches a packet posted just as the time ran out.
    if (!WaitForReadable(descriptors, milliseconds, start))
      return TakeQueued();
  }
}

HANDLE CreateIoCompletionPort(HANDLE file, HANDLE existing_port, ULONG_PTR, DWORD) {
  if (file != INVALID_HANDLE_VALUE || existing_port != nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return HandleFromKernelObject(new CompletionPortObject);
}

namespace {

CompletionPortObject* PortFromHandle(HANDLE handle) {
  // The cast gives null for a kernel object of another kind, which callers report as an invalid
  // handle.
  return dynamic_cast<CompletionPortObject*>(KernelObjectFromHandle(handle));
}

}  // namespace

BOOL PostQueuedCompletionStatus(HANDLE handle,
                                DWORD bytes_transferred,
                                ULONG_PTR completion_key,
                                OVERLAPPED* overlapped) {
  CompletionPortObject* port = PortFromHandle(handle);
  if (!port) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  port->Post({bytes_transferred, completion_key, overlapped});
  return TRUE;
}

BOOL GetQueuedCompletionStatus(HANDLE handle,
                               DWORD* bytes_transferred,
                               ULONG_PTR* completion_key,
                               OVERLAPPED** overlapped,
                               DWORD milliseconds) {
  *overlapped = nullptr;
  CompletionPortObject* port = PortFromHandle(handle);
  if (!port) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  auto packet = port->Take(milliseconds);
  if (!packet) {
    SetLastError(kWaitTimeoutError);
    return FALSE;
  }
  *bytes_transferred = packet->bytes_transferred;
  *completion_key = packet->completion_key;
  *overlapped = packet->overlapped;
  return TRUE;
}

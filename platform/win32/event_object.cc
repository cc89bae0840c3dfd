/*
 * Keeps each event's signalled_ flag and its eventfd in step by changing both under lock_. The
 * flag is what counts; the descriptor exists so that a thread can sleep in poll().
 */
#include "platform/win32/event_object.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include "platform/win32/descriptor_wait.h"

WaitableObject* WaitableObjectFromHandle(HANDLE handle) {
  return dynamic_cast<WaitableObject*>(KernelObjectFromHandle(handle));
}

EventObject::EventObject(bool manual_reset, bool initial_state)
    : manual_reset_(manual_reset), descriptor_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {
  if (initial_state)
    Set();
}

EventObject::~EventObject() {
  close(descriptor_);
}

bool EventObject::TryAcquire() {
  std::lock_guard<std::mutex> hold(lock_);
  if (!signalled_)
    return false;
  // An auto-reset event is used up by the one caller that gets here, while a manual-reset event
  // stays signalled until Reset.
  if (!manual_reset_) {
    signalled_ = false;
    DrainDescriptor(descriptor_);
  }
  return true;
}

void EventObject::Set() {
  std::lock_guard<std::mutex> hold(lock_);
  if (signalled_)
    return;
  signalled_ = true;
  uint64_t one = 1;
  [[maybe_unused]] ssize_t written = write(descriptor_, &one, sizeof(one));
}

void EventObject::Reset() {
  std::lock_guard<std::mutex> hold(lock_);
  if (!signalled_)
    return;
  signalled_ = false;
  DrainDescriptor(descriptor_);
}

/*
 * Stores the thread's id and a share of its ended event.
 */
#include "platform/win32/thread_object.h"

#include <utility>

ThreadObject::ThreadObject(DWORD id, std::shared_ptr<EventObject> ended)
    : id_(id), ended_(std::move(ended)) {}

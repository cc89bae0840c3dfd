#pragma once

// Work for one of the engine's threads; only TID_UI exists.

#include "platform/cef/cef_base.h"
#include "platform/cef/cef_types.h"

class CefTask : public virtual CefBase {
 public:
  virtual void Execute() = 0;
};

// False when the runtime is not running; the task is then dropped.
bool CefPostTask(CefThreadId thread, CefRefPtr<CefTask> task);
bool CefCurrentlyOn(CefThreadId thread);

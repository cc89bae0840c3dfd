/*
 * Runs tasks on the engine's UI thread; the posted lambda holds a reference to its task until
 * then.
 */
#include "platform/cef/cef_task.h"

#include "platform/cef/engine.h"

bool CefPostTask(CefThreadId thread, CefRefPtr<CefTask> task) {
  if (thread != TID_UI || !task)
    return false;
  return cef_engine::Engine::Get().PostTask([task] { task->Execute(); });
}

bool CefCurrentlyOn(CefThreadId thread) {
  return thread == TID_UI && cef_engine::Engine::Get().OnRuntimeThread();
}

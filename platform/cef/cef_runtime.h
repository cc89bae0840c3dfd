#pragma once

// Starting and stopping the runtime: the engine's process over its DevTools pipe, the runtime's
// UI thread, and the application object's part in both.

#include "platform/cef/cef_app.h"
#include "platform/cef/cef_base.h"
#include "platform/cef/cef_types.h"

// Always -1 here: the launcher is only ever the browser process; the engine has its own.
int CefExecuteProcess(const CefMainArgs& args, CefRefPtr<CefApp> application, void* sandbox_info);
// Starts the engine named by the runtime folder of settings.browser_subprocess_path.
bool CefInitialize(const CefMainArgs& args,
                   const CefSettings& settings,
                   CefRefPtr<CefApp> application,
                   void* sandbox_info);
// Closes every browser, asks the engine to exit, waits for it by its process id with a time
// limit and only then kills that process.
void CefShutdown();
// The runtime's UI thread runs on its own; nothing to pump.
void CefDoMessageLoopWork();
void CefEnableHighDPISupport();

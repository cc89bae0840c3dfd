#pragma once

// Starts the runtime over a DevTools pipe that is already open (a scripted peer in tests), with
// no engine process: everything else is as CefInitialize does it.

#include "platform/cef/cef_app.h"

bool CefInitializeOverPipe(int to_engine, int from_engine, CefRefPtr<CefApp> application);

#pragma once

// Set by the UI thread when the launcher closes for good; the worker thread's streamed patching
// loads it between steps and stops. Nothing else is published through it.

#include <atomic>

extern std::atomic<bool> PatchCancelFlag;

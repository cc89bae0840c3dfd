#pragma once

// Starting and stopping GDI+. Nothing here needs starting: the calls hand out and take back a
// token, and check the input as GDI+ does. UI thread only.

#include "platform/gdiplus/gdiplus_types.h"

namespace Gdiplus {

using DebugEventProc = void (*)(INT level, CHAR* message);
using NotificationHookProc = Status (*)(ULONG_PTR* token);
using NotificationUnhookProc = void (*)(ULONG_PTR token);

struct GdiplusStartupInput {
  GdiplusStartupInput(DebugEventProc debug_event_callback = nullptr,
                      BOOL suppress_background_thread = FALSE,
                      BOOL suppress_external_codecs = FALSE)
      : DebugEventCallback(debug_event_callback),
        SuppressBackgroundThread(suppress_background_thread),
        SuppressExternalCodecs(suppress_external_codecs) {}

  UINT GdiplusVersion = 1;
  DebugEventProc DebugEventCallback;
  BOOL SuppressBackgroundThread;
  BOOL SuppressExternalCodecs;
};

// Filled when the input suppresses the background thread; the hooks do nothing.
struct GdiplusStartupOutput {
  NotificationHookProc NotificationHook = nullptr;
  NotificationUnhookProc NotificationUnhook = nullptr;
};

Status GdiplusStartup(ULONG_PTR* token,
                      const GdiplusStartupInput* input,
                      GdiplusStartupOutput* output);
// An unknown token is ignored.
void GdiplusShutdown(ULONG_PTR token);

}  // namespace Gdiplus

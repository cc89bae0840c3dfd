/*
 * Checks the startup input and hands out tokens from a counter, the only state kept here, so
 * shutdown has nothing to undo.
 */
#include "platform/gdiplus/gdiplus_startup.h"

namespace Gdiplus {
namespace {

ULONG_PTR next_token = 1;

Status HookNothing(ULONG_PTR* token) {
  if (!token)
    return InvalidParameter;
  *token = 0;
  return Ok;
}

void UnhookNothing(ULONG_PTR) {}

}  // namespace

Status GdiplusStartup(ULONG_PTR* token,
                      const GdiplusStartupInput* input,
                      GdiplusStartupOutput* output) {
  if (!token || !input)
    return InvalidParameter;
  if (input->GdiplusVersion != 1)
    return UnsupportedGdiplusVersion;
  if (input->SuppressBackgroundThread) {
    // The output is required only in this case; otherwise it may be null and stays untouched.
    if (!output)
      return InvalidParameter;
    output->NotificationHook = HookNothing;
    output->NotificationUnhook = UnhookNothing;
  }
  *token = next_token++;
  return Ok;
}

void GdiplusShutdown(ULONG_PTR) {}

}  // namespace Gdiplus

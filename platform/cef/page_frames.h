#pragma once

// The page's pictures: the engine's screencast frames (PNG, base64) decoded to 32-bit BGRA and
// handed to the render handler as whole-view paints. Each frame is acknowledged first, so the
// engine sends the next one.

#include "platform/cef/cef_browser.h"
#include "platform/cef/devtools_connection.h"

namespace cef_engine {

void StartFrames(CefRefPtr<CefBrowser> browser);
void StopFrames(CefRefPtr<CefBrowser> browser);
void OnScreencastFrame(CefRefPtr<CefBrowser> browser, const Json::Value& params);

}  // namespace cef_engine

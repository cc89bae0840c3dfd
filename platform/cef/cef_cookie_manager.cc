/*
 * Hands out one cookie manager for the whole process and records the schemes given to it;
 * completion callbacks run inside the call, before it returns.
 */
#include "platform/cef/cef_cookie_manager.h"

#include "platform/cef/engine.h"

CefRefPtr<CefCookieManager> CefCookieManager::GetGlobalManager(
    CefRefPtr<CefCompletionCallback> callback) {
  // While the engine is not running, the callback is not called either.
  if (!cef_engine::Engine::Get().running())
    return nullptr;
  static CefCookieManager* manager = [] {
    auto* made = new CefCookieManager;
    made->AddRef();  // Lives for the process.
    return made;
  }();
  if (callback)
    callback->OnComplete();
  return manager;
}

void CefCookieManager::SetSupportedSchemes(const std::vector<CefString>& schemes,
                                           CefRefPtr<CefCompletionCallback> callback) {
  schemes_ = schemes;
  if (callback)
    callback->OnComplete();
}

#pragma once

// The engine's cookie store. The engine keeps cookies for http and https itself; the schemes a
// client names are recorded.

#include <vector>

#include "platform/cef/cef_base.h"
#include "platform/cef/cef_string.h"

class CefCompletionCallback : public virtual CefBase {
 public:
  virtual void OnComplete() = 0;
};

class CefCookieManager : public virtual CefBase {
 public:
  // Null until the runtime is initialised.
  static CefRefPtr<CefCookieManager> GetGlobalManager(CefRefPtr<CefCompletionCallback> callback);

  void SetSupportedSchemes(const std::vector<CefString>& schemes,
                           CefRefPtr<CefCompletionCallback> callback);
  std::vector<CefString> supported_schemes() const { return schemes_; }

 private:
  std::vector<CefString> schemes_;
};

#pragma once

// The application object the runtime is started with, its process handlers, and the command
// line and scheme registrar it is shown while the runtime starts.

#include <string>
#include <vector>

#include "platform/cef/cef_base.h"
#include "platform/cef/cef_string.h"

class CefBrowser;

class CefCommandLine : public virtual CefBase {
 public:
  static CefRefPtr<CefCommandLine> CreateCommandLine() { return new CefCommandLine; }

  void AppendSwitch(const CefString& name) { switches_.push_back(name.ToString()); }
  void AppendSwitchWithValue(const CefString& name, const CefString& value) {
    switches_.push_back(name.ToString() + "=" + value.ToString());
  }
  // "name" or "name=value", in the order appended.
  const std::vector<std::string>& switches() const { return switches_; }

 private:
  std::vector<std::string> switches_;
};

class CefSchemeRegistrar : public virtual CefBase {
 public:
  bool AddCustomScheme(const CefString& name) {
    schemes_.push_back(name);
    return true;
  }
  const std::vector<CefString>& schemes() const { return schemes_; }

 private:
  std::vector<CefString> schemes_;
};

class CefBrowserProcessHandler : public virtual CefBase {
 public:
  virtual void OnContextInitialized() {}
};

// Pages run the bridge's script in place of a render process of ours; nothing calls these.
class CefRenderProcessHandler : public virtual CefBase {
 public:
  virtual void OnWebKitInitialized() {}
  virtual void OnBrowserCreated(CefRefPtr<CefBrowser>) {}
};

class CefApp : public virtual CefBase {
 public:
  virtual void OnBeforeCommandLineProcessing(const CefString& /*process_type*/,
                                             CefRefPtr<CefCommandLine>) {}
  virtual void OnRegisterCustomSchemes(CefRefPtr<CefSchemeRegistrar>) {}
  virtual CefRefPtr<CefBrowserProcessHandler> GetBrowserProcessHandler() { return nullptr; }
  virtual CefRefPtr<CefRenderProcessHandler> GetRenderProcessHandler() { return nullptr; }
};

#pragma once

// The application object handed to the runtime: the switches it adds to the browser process's
// command line and the schemes it gives the cookie manager. Reference counted; the runtime and
// the manager hold it.

#include <memory>
#include <vector>

#include "platform/cef/cef_app.h"
#include "platform/cef/cef_string.h"

namespace tov_comp {

class CefJSBridge;

class ClientApp : public CefApp, public CefBrowserProcessHandler, public CefRenderProcessHandler {
 public:
  void OnBeforeCommandLineProcessing(const CefString& process_type,
                                     CefRefPtr<CefCommandLine> command_line) override;
  void OnRegisterCustomSchemes(CefRefPtr<CefSchemeRegistrar> registrar) override;
  CefRefPtr<CefBrowserProcessHandler> GetBrowserProcessHandler() override { return this; }
  CefRefPtr<CefRenderProcessHandler> GetRenderProcessHandler() override { return this; }
  void OnContextInitialized() override;

  const std::vector<CefString>& cookie_schemes() const { return cookieable_schemes_; }

 private:
  std::shared_ptr<CefJSBridge> render_js_bridge_;
  std::vector<CefString> cookieable_schemes_;
  bool last_node_is_editable_ = false;
};

}  // namespace tov_comp

/*
 * Adjusts the browser process's switches before the runtime starts and collects the cookie schemes
 * as it starts. The schemes are gathered in the registration step and handed to the global cookie
 * manager once the context is ready, so the list must be filled by then.
 */
#include "browser/client_app.h"

#include "browser/cef_manager.h"
#include "platform/cef/cef_cookie_manager.h"

namespace tov_comp {

void ClientApp::OnBeforeCommandLineProcessing(const CefString& process_type,
                                              CefRefPtr<CefCommandLine> command_line) {
  // The process type is empty only for the browser process; the command lines of subprocesses are
  // left as they are.
  if (!process_type.empty())
    return;
  command_line->AppendSwitchWithValue("ppapi-flash-version", "20.0.0.228");
  command_line->AppendSwitchWithValue("ppapi-flash-path", "PepperFlash\\pepflashplayer.dll");
  command_line->AppendSwitch("process-per-site");
  command_line->AppendSwitch("disable-gpu");
  command_line->AppendSwitch("disable-gpu-compositing");
  if (CefManager::GetInstance()->IsOffScreenRendering()) {
    command_line->AppendSwitch("disable-surfaces");
    command_line->AppendSwitch("enable-begin-frame-scheduling");
  }
}

void ClientApp::OnRegisterCustomSchemes(CefRefPtr<CefSchemeRegistrar>) {
  cookieable_schemes_.push_back("http");
  cookieable_schemes_.push_back("https");
}

void ClientApp::OnContextInitialized() {
  CefRefPtr<CefCookieManager> manager = CefCookieManager::GetGlobalManager(nullptr);
  if (manager)
    manager->SetSupportedSchemes(cookieable_schemes_, nullptr);
}

}  // namespace tov_comp

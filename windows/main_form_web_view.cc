// The announcement web view: its address (the configured one, else the gate's with the
// language), shown once a load has ended, and its new-window requests sent to the desktop's
// browser.

#include <string>

#include "base/code_page_conversion.h"
#include "base/thread_registry.h"
#include "browser/cef_control_base.h"
#include "launcher/data/launcher_data.h"
#include "platform/win32/shell_api.h"
#include "windows/main_form.h"

namespace {

std::string WebViewUrl(LauncherData& data) {
  if (!data.activity_url.empty())
    return data.activity_url;
  std::string address;
  std::string language;
  {
    std::lock_guard<std::recursive_mutex> guard(data.lock);
    address = data.activity_addr;
    language = data.settings.language;
  }
  if (address.empty())
    return std::string();
  return address + "&lang=" + (language.empty() ? std::string("en") : language);
}

}  // namespace

void MainForm::InitWebView() {
  web_view = dynamic_cast<tov_comp::CefControlBase*>(FindControlByName(L"webview"));
  if (!web_view)
    return;
  web_view->AttachLoadEnd(
      ToWeakCallback([this](int http_status) { OnWebViewLoadEnd(http_status); }));
  web_view->AttachBeforePopup(ToWeakCallback(
      [this](const std::wstring& target_url) { return OnWebViewPopup(target_url); }));
  web_view->SetFadeVisible(false);
  if (!LauncherData::GetInstance().activity_url.empty()) {
    web_view_debug = dynamic_cast<tov_comp::CefControlBase*>(FindControlByName(L"webview_debug"));
    if (web_view_debug) {
      // The skin keeps the developer tools' view hidden until they are attached to it.
      web_view->AttachDevToolVisibleChange(ToWeakCallback([this](bool visible) {
        if (web_view_debug)
          web_view_debug->SetFadeVisible(visible);
      }));
      web_view->AttachDevTools(web_view_debug);
    }
  }
  LoadWebViewUrl();
}

void MainForm::LoadWebViewUrl() {
  if (!web_view)
    return;
  std::string url = WebViewUrl(LauncherData::GetInstance());
  if (url.empty()) {
    web_view->SetFadeVisible(false);
    return;
  }
  web_view_address_asked_ = true;
  web_view->LoadURL(url);
}

// Any load the window asked for shows the view, whatever its status; the blank page the engine
// starts a view with, before that, would only be an empty white panel.
void MainForm::OnWebViewLoadEnd(int) {
  if (!web_view_address_asked_)
    return;
  if (!web_view->IsVisible())
    web_view->SetFadeVisible(true);
}

// Runs on a thread of the engine: the address goes to the UI thread, which opens only web
// addresses. The engine cancels the popup itself.
bool MainForm::OnWebViewPopup(const std::wstring& target_url) {
  std::string url = tbase::UTF16ToUTF8(target_url);
  if (!IsOpenableWebAddress(url.c_str()))
    return false;
  ThreadRegistry::PostTask(kThreadUI, [url] { LauncherData::GetInstance().OpenUrl(url, false); });
  return false;
}

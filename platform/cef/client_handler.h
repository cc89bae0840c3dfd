#pragma once

// A browser's client hands out its handlers; a browser whose client is gone has none.

#include "platform/cef/cef_browser.h"

namespace cef_engine {

template <typename Handler>
CefRefPtr<Handler> HandlerOf(CefRefPtr<CefBrowser> browser,
                             CefRefPtr<Handler> (CefClient::*get)()) {
  CefRefPtr<CefClient> client = browser->client();
  return client ? (client.get()->*get)() : nullptr;
}

}  // namespace cef_engine

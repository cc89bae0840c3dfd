/*
 * Sends a page dialog's first answer to its session; the atomic exchange lets one answer through
 * even when two threads reply at once.
 */
#include "platform/cef/js_dialog_callback.h"

#include "platform/cef/engine.h"

namespace cef_engine {

void JSDialogCallback::Continue(bool success, const CefString& user_input) {
  if (answered_.exchange(true))
    return;
  Json::Value params(Json::objectValue);
  params["accept"] = success;
  if (success && !user_input.empty())
    params["promptText"] = user_input.ToString();
  Engine::Get().Send("Page.handleJavaScriptDialog", params, session_id_);
}

}  // namespace cef_engine

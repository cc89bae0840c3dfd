/*
 * Connects page scripts and launcher functions in both directions. A page's call is looked up by
 * name and browser, run on the UI thread, and its result sent to the renderer process; a page's
 * answer goes to the callback stored under its id. Both run as posted tasks, so neither entry
 * point waits for the outcome.
 */
#include "browser/cef_js_bridge.h"

#include "base/thread_registry.h"
#include "platform/cef/cef_process_message.h"

namespace tov_comp {

bool CefJSBridge::ExecuteCppFunc(const CefString& function_name,
                                 const CefString& params,
                                 int js_callback_id,
                                 CefRefPtr<CefBrowser> browser) {
  CefRefPtr<CefProcessMessage> message = CefProcessMessage::Create("ExecuteJsCallback");
  CefRefPtr<CefListValue> args = message->GetArgumentList();
  std::string name = function_name.ToString();
  auto found = cpp_registered_functions_.find({name, browser->GetIdentifier()});
  // A function registered for this browser wins over the shared one: browser 7 tries {name, 7}
  // first, then {name, -1}.
  if (found == cpp_registered_functions_.end())
    found = cpp_registered_functions_.find({name, -1});
  if (found == cpp_registered_functions_.end()) {
    args->SetInt(0, js_callback_id);
    args->SetBool(1, true);
    args->SetString(2, kFunctionDoesNotExist);
    browser->SendProcessMessage(PID_RENDERER, message);
    return false;
  }
  CppFunction function = found->second;
  // The closures hold references to the browser and the message, so the function may report its
  // result after this call has returned.
  ThreadRegistry::PostTask(kThreadUI, [function, params, args, js_callback_id, browser, message] {
    function(params.ToString(), [args, js_callback_id, browser, message](
                                    bool has_error, const std::string& json_result) {
      args->SetInt(0, js_callback_id);
      args->SetBool(1, has_error);
      args->SetString(2, json_result);
      browser->SendProcessMessage(PID_RENDERER, message);
    });
  });
  return true;
}

bool CefJSBridge::ExecuteCppCallbackFunc(int cpp_callback_id, const CefString& json_str) {
  auto found = cpp_callback_.find(cpp_callback_id);
  if (found == cpp_callback_.end())
    return false;
  CallJsFunctionCallback callback = found->second;
  if (callback) {
    std::string result = json_str.ToString();
    ThreadRegistry::PostTask(kThreadUI, [callback, result] { callback(result); });
  }
  // An id is answered once: the posted task has its own copy of the callback, and a second answer
  // for the id returns false.
  cpp_callback_.erase(found);
  return true;
}

bool CefJSBridge::RegisterCppFunc(const std::string& function_name,
                                  CppFunction function,
                                  int browser_id) {
  // emplace keeps an existing entry, so registering the same name and browser id again returns
  // false and leaves the first function in place.
  return cpp_registered_functions_.emplace(std::make_pair(function_name, browser_id), function)
      .second;
}

void CefJSBridge::AddPendingCallback(int cpp_callback_id, CallJsFunctionCallback callback) {
  cpp_callback_[cpp_callback_id] = std::move(callback);
}

}  // namespace tov_comp

#pragma once

// The script bridge's launcher side: a page's call of a launcher function is answered, and the
// answer of a page function is handed to the callback waiting for it. Each web view owns one
// through a shared pointer. The launcher registers no function, so every page call is answered
// with the error "Function does not exist.". Its maps are used from one thread at a time.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "platform/cef/cef_browser.h"
#include "platform/cef/cef_string.h"

namespace tov_comp {

using ReportResultFunction = std::function<void(bool has_error, const std::string& json_result)>;
using CppFunction = std::function<void(const std::string& params, ReportResultFunction callback)>;
using CallJsFunctionCallback = std::function<void(const std::string& json_string)>;

constexpr const char kFunctionDoesNotExist[] = "{\"message\":\"Function does not exist.\"}";

class CefJSBridge {
 public:
  bool ExecuteCppFunc(const CefString& function_name,
                      const CefString& params,
                      int js_callback_id,
                      CefRefPtr<CefBrowser> browser);
  bool ExecuteCppCallbackFunc(int cpp_callback_id, const CefString& json_str);

  // Ways in for functions and answers; the launcher adds none.
  bool RegisterCppFunc(const std::string& function_name, CppFunction function, int browser_id = -1);
  void AddPendingCallback(int cpp_callback_id, CallJsFunctionCallback callback);

 private:
  uint32_t js_callback_id_ = 0;
  uint32_t cpp_callback_id_ = 0;
  std::map<int, CallJsFunctionCallback> cpp_callback_;
  std::map<std::pair<std::string, int>, CppFunction> cpp_registered_functions_;
};

}  // namespace tov_comp

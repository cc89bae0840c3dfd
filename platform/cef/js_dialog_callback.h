#pragma once

// Answers one page dialog of a session; later answers are ignored.

#include <atomic>
#include <string>

#include "platform/cef/cef_callbacks.h"

namespace cef_engine {

class JSDialogCallback : public CefJSDialogCallback {
 public:
  explicit JSDialogCallback(const std::string& session_id) : session_id_(session_id) {}
  void Continue(bool success, const CefString& user_input) override;

 private:
  std::string session_id_;
  std::atomic<bool> answered_{false};
};

}  // namespace cef_engine

#pragma once

// A click in a launcher window, captured on the UI thread and built and queued on the worker
// (kThreadMisc) as a "qfrolepcstarteruiclick" document.

#include <string>

struct UiClickEvent {
  std::string action;
  std::string uitype;

  std::string Build() const;
  // Worker only: queued for the analytics endpoint.
  void Send() const;
};

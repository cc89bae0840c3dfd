#pragma once

// An attribution report: built on the worker (kThreadMisc) as a query string and sent at once as
// a GET to the attribution endpoint.

#include <string>

class LauncherData;

struct AttributionEvent {
  LauncherData& launcher_data;
  std::string event_name;
  std::string value1;
  std::string value2;
  std::string value3;

  std::string BuildQuery() const;
  // Worker only: holds the worker for the request's time-outs.
  void Send() const;
};

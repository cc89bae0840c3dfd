/*
 * Keeps one replaceable callback in a function-local static, created at first use, and calls it if
 * set.
 */
#include "launcher/data/skin_reload_service.h"

#include <utility>

namespace {

std::function<void()>& Service() {  // UI thread only
  static std::function<void()> service;
  return service;
}

}  // namespace

void SetSkinReloadService(std::function<void()> service) {
  Service() = std::move(service);
}

void ReloadSkinThroughService() {
  if (Service())
    Service()();
}

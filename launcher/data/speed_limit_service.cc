#include "launcher/data/speed_limit_service.h"

namespace {

// Written before the worker starts and only read by it afterwards.
std::function<void(int)>& Service() {
  static std::function<void(int)> service;
  return service;
}

}  // namespace

void SetSpeedLimitService(std::function<void(int mode)> service) {
  Service() = std::move(service);
}

void ApplySpeedLimitOnWorker(int mode) {
  if (Service())
    Service()(mode);
}

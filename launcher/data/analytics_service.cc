/*
 * Holds one atomic pointer to the service, null until one is installed.
 */
#include "launcher/data/analytics_service.h"

#include <atomic>

namespace {
std::atomic<AnalyticsService*> g_service{nullptr};
}

void SetAnalyticsService(AnalyticsService* service) {
  g_service = service;
}

AnalyticsService* GetAnalyticsService() {
  return g_service;
}

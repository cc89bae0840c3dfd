/*
 * Hands out the installed facts or, while none are installed, one MachineFacts built on first use
 * and kept until exit.
 */
#include "analytics/analytics_facts.h"

#include <atomic>

#include "analytics/machine_facts.h"

namespace {
std::atomic<AnalyticsFacts*> g_installed_facts{nullptr};
}

AnalyticsFacts& GetAnalyticsFacts() {
  if (AnalyticsFacts* facts = g_installed_facts)
    return *facts;
  static MachineFacts machine_facts;
  return machine_facts;
}

void SetAnalyticsFacts(AnalyticsFacts* facts) {
  g_installed_facts = facts;
}

#pragma once

// Analytics tests against a real content server on loopback: fixed machine facts, the launcher
// record filled with known values, the download manager pointed at the server, and a worker
// queue that the test runs by hand in place of the worker thread.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "analytics/analytics_facts.h"
#include "analytics/launcher_analytics.h"
#include "tests/support/temp_dir.h"
#include "tools/content_server/content_server.h"

struct FixedFacts : AnalyticsFacts {
  std::string machine_guid = "4c4c4544-0042-3510-8052-b3c04f4e3732";
  std::string device_id = "PC11606112677912696";
  std::string cpu_name = "Test CPU @ 3.00GHz";
  std::string os_version = "10.0.19045";
  std::string product_name = "Windows 10 Pro";
  std::string country;  // empty: the country cannot be read
  std::string date = "2026-03-07";
  std::string time = "08:05:09";
  int64_t seconds = 1772870709;
  std::wstring launcher_folder = L"/opt/zor/";
  bool free_known = true;
  uint64_t free_bytes = 5368709120;  // 5 GiB
  bool game_running = false;
  std::wstring ui_language = L"en";
  std::string local_address = "192.168.7.20";

  std::string MachineGuid() override { return machine_guid; }
  std::string DeviceId() override { return device_id; }
  std::string CpuName() override { return cpu_name; }
  std::string OsVersion() override { return os_version; }
  std::string ProductName() override { return product_name; }
  bool CountryCode(std::string& code) override {
    code = country;
    return !country.empty();
  }
  void UtcDateTime(std::string& out_date, std::string& out_time) override {
    out_date = date;
    out_time = time;
  }
  int64_t SecondsSinceEpoch() override { return seconds; }
  std::wstring LauncherFolder() override { return launcher_folder; }
  bool FreeBytes(const std::wstring&, uint64_t& free) override {
    free = free_bytes;
    return free_known;
  }
  bool IsGameRunning() override { return game_running; }
  std::wstring UiLanguage() override { return ui_language; }
  std::string LocalIpAddress() override { return local_address; }
};

class AnalyticsTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Runs every builder posted so far, in posting order, as the worker would.
  void RunWorker();
  // The bodies the analytics endpoint received, in order.
  std::vector<std::string> TrackBodies() const;
  // The raw query texts the attribution endpoint received, in order.
  std::vector<std::string> AttributionQueries() const;

  TempDir folder_;
  std::unique_ptr<ScopedWorkingDir> working_dir_;
  std::unique_ptr<ContentServer> server_;
  FixedFacts facts_;
  std::vector<std::function<void()>> worker_queue_;
  std::unique_ptr<LauncherAnalytics> analytics_;
};

/*
 * Sets up and clears the process-wide state that the analytics tests share: working directory,
 * content server, facts, launcher record, download manager and analytics service. SetUp starts the
 * server before filling the record, which needs its URLs, and installs the service last. Reports
 * posted by a test collect in worker_queue_ until RunWorker executes them on the test's own
 * thread. The bodies and queries are then read back from the requests the server recorded.
 */
#include "tests/analytics/analytics_fixture.h"

#include <mutex>

#include "launcher/data/launcher_data.h"
#include "launcher/update/download_manager.h"

void AnalyticsTest::SetUp() {
  folder_.WriteFile("save/.keep", "");
  working_dir_ = std::make_unique<ScopedWorkingDir>(folder_.path());
  server_ = std::make_unique<ContentServer>(ContentServerOptions{});
  std::string error;
  // A failed start leaves SetUp here with analytics_ still null; TearDown runs even so.
  ASSERT_TRUE(server_->Start(error)) << error;
  SetAnalyticsFacts(&facts_);

  LauncherData& data = LauncherData::GetInstance();
  {
    std::lock_guard<std::recursive_mutex> guard(data.lock);
    data.install_package_type = "steam";
    data.gid = "1001";
    // The record is a singleton, so settings changed by an earlier test would still be there
    // without this.
    data.settings = LauncherSettings();
    data.settings.language = "en";
    data.settings.gamePath = L"/games/Kestrelmoor";
    data.local_ip = "203.0.113.7";
    data.game_version = "1_2_3";
    data.remote_game_version = "1_2_4";
    data.remote_version = "1_2_4";
    data.predownload_version.clear();
    data.track_url = server_->TrackUrl();
    data.callback_url = server_->CallbackUrl();
  }
  DownloadManager& manager = DownloadManager::GetInstance();
  manager.Init();
  // Speed figures that an earlier test put in the manager are put back to their starting values.
  manager.ResetStats();

  // Returning true reports the task as accepted, though it just waits in the queue.
  analytics_ = std::make_unique<LauncherAnalytics>([this](std::function<void()> task) {
    worker_queue_.push_back(std::move(task));
    return true;
  });
  SetAnalyticsService(analytics_.get());
}

void AnalyticsTest::TearDown() {
  // The service and facts pointers are global while their objects belong to this fixture, so both
  // are cleared before the fixture is destroyed.
  SetAnalyticsService(nullptr);
  DownloadManager::GetInstance().Stop();
  SetAnalyticsFacts(nullptr);
  if (server_)
    server_->Stop();
  working_dir_.reset();
}

void AnalyticsTest::RunWorker() {
  // A builder may post more work (the start-open report does); that runs after it.
  for (size_t i = 0; i < worker_queue_.size(); ++i) {
    // The task is moved out before it runs: if it posts more work, push_back may reallocate the
    // vector and would destroy a function still executing inside it.
    std::function<void()> task = std::move(worker_queue_[i]);
    task();
  }
  worker_queue_.clear();
}

std::vector<std::string> AnalyticsTest::TrackBodies() const {
  std::vector<std::string> bodies;
  for (const RecordedRequest& request : server_->RequestsFor("/track/json_track"))
    bodies.push_back(request.body);
  return bodies;
}

std::vector<std::string> AnalyticsTest::AttributionQueries() const {
  std::vector<std::string> queries;
  for (const RecordedRequest& request : server_->RequestsFor("/v1/adjust"))
    queries.push_back(request.query);
  return queries;
}

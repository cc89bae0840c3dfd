/*
 * Checks that analytics reports are built on the thread registered as kThreadMisc, in posting
 * order. The test installs facts that note their reader's thread, starts the worker, tracks three
 * events from the test thread and posts one more task as a barrier. The recorded requests are read
 * only after the worker has stopped.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <string>
#include <vector>

#include "base/framework_thread.h"
#include "base/thread_registry.h"
#include "launcher/data/launcher_data.h"
#include "launcher/update/download_manager.h"
#include "tests/analytics/analytics_fixture.h"

namespace {

class MiscThread : public tbase::FrameworkThread {
 public:
  MiscThread() : FrameworkThread("MiscThread") {}
  // Stopping here, while the derived part still exists, lets the ending thread reach this class's
  // Cleanup.
  ~MiscThread() override { Stop(); }

 protected:
  void Init() override { ThreadRegistry::RegisterThread(kThreadMisc); }
  void Cleanup() override { ThreadRegistry::UnregisterThread(); }
};

// Notes the thread that reads the facts, which is the one that builds the reports.
struct ThreadNotingFacts : FixedFacts {
  std::atomic<int> reader_thread{-2};
  std::string DeviceId() override {
    reader_thread = ThreadRegistry::CurrentThreadId();
    return FixedFacts::DeviceId();
  }
};

using WorkerThreadTest = AnalyticsTest;

TEST_F(WorkerThreadTest, PostersBuildOnTheWorkerInPostingOrder) {
  ThreadNotingFacts facts;
  SetAnalyticsFacts(&facts);
  LauncherAnalytics posters;  // through the thread registry
  SetAnalyticsService(&posters);
  MiscThread worker;
  ASSERT_TRUE(worker.StartWithLoop(tbase::FrameworkThread::kDefaultLoop));

  TrackUiClick("click_button", "play");
  LauncherData::GetInstance().TrackLauncherDetail("18", "", "", "");
  LauncherData::GetInstance().TrackAttribution("click_launch_play_game", "", "", "");
  // Posted last to the same thread, this task runs after the work queued by the three calls above.
  std::promise<void> done;
  ASSERT_TRUE(ThreadRegistry::PostTask(kThreadMisc, [&done] { done.set_value(); }));
  done.get_future().wait();
  worker.Stop();
  // The fixture's own service and facts go back before the local ones leave scope.
  SetAnalyticsService(analytics_.get());
  SetAnalyticsFacts(&facts_);

  EXPECT_EQ(facts.reader_thread, kThreadMisc);
  std::vector<RecordedRequest> requests = server_->Requests();
  ASSERT_EQ(requests.size(), 2u) << "the click stays queued";
  EXPECT_NE(requests[0].body.find(R"("action_id":"18")"), std::string::npos);
  EXPECT_EQ(requests[1].path, "/v1/adjust");
  // Sends the click held back so far, which becomes the second track body after the detail report.
  DownloadManager::GetInstance().SendQueuedPost();
  std::vector<std::string> bodies = TrackBodies();
  ASSERT_EQ(bodies.size(), 2u);
  EXPECT_NE(bodies[1].find("qfrolepcstarteruiclick"), std::string::npos);
}

}  // namespace

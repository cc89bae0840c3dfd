#include <gtest/gtest.h>

#include "base/thread_check.h"
#include "base/thread_registry.h"
#include "launcher/data/launcher_data.h"
#include "tests/support/test_thread.h"

namespace {

// The owner passes and so does a thread the registry does not know (every other test calls these
// methods from one); the other framework thread aborts with the method and its own name.
TEST(ThreadCheckDeathTest, TheOtherFrameworkThreadIsCaught) {
  if (!tbase::kThreadChecksEnabled)
    GTEST_SKIP() << "thread checks are compiled out of this build";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  LauncherData data;
  data.ChangeState(nullptr);
  data.OpenUrl("", false);
  {
    TestThread worker("CheckWorker", kThreadMisc);
    ASSERT_TRUE(worker.Start());
    worker.RunSync([&] { data.ChangeState(nullptr); });
  }
  EXPECT_DEATH(
      {
        TestThread ui("CheckUi", kThreadUI);
        ui.Start();
        ui.RunSync([&] { data.ChangeState(nullptr); });
      },
      "LauncherData::ChangeState.* on thread 0 \\(CheckUi\\); it belongs to thread 1");
  EXPECT_DEATH(
      {
        TestThread worker("CheckWorker", kThreadMisc);
        worker.Start();
        worker.RunSync([&] { data.OpenUrl("", false); });
      },
      "LauncherData::OpenUrl.* on thread 1 \\(CheckWorker\\); it belongs to thread 0");
}

}  // namespace

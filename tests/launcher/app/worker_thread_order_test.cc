// The worker's start-up is complete when its start returns, its first tick installs the
// launcher check once, and its clean-up takes down what its start set up; the single flags that
// both threads touch are atomic words.

#include <atomic>
#include <chrono>
#include <future>
#include <type_traits>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "base/thread_registry.h"
#include "launcher/app/misc_thread.h"
#include "launcher/data/launcher_data.h"
#include "launcher/update/state.h"
#include "tests/support/temp_dir.h"

namespace {

// Runs on the worker and returns the result; fails the test when the worker does not take it.
template <typename Result>
Result OnWorker(std::function<Result()> work) {
  auto promise = std::make_shared<std::promise<Result>>();
  std::future<Result> future = promise->get_future();
  EXPECT_TRUE(
      ThreadRegistry::PostTask(kThreadMisc, [promise, work] { promise->set_value(work()); }));
  return future.get();
}

size_t VersionKeysPresent(LauncherData& data) {
  size_t present = 0;
  for (const char* key : kVersionKeys)
    present += data.version_maps.count(key);
  return present;
}

TEST(WorkerThreadOrderTest, StartIsCompleteOnReturnAndCleanupUndoesIt) {
  TempDir dir;
  ScopedWorkingDir working(dir.path());
  LauncherData& data = LauncherData::GetInstance();
  data.gate_urls = {"http://127.0.0.1:9/"};
  data.dlc_urls = {"http://127.0.0.1:9/"};

  auto misc = std::make_unique<MiscThread>();
  ASSERT_TRUE(misc->StartWithLoop(tbase::FrameworkThread::kDefaultLoop));
  // Registered, and every version map set up before the UI side goes on.
  EXPECT_NE(ThreadRegistry::GetMessageLoopProxy(kThreadMisc), nullptr);
  EXPECT_EQ(OnWorker<size_t>([&] { return VersionKeysPresent(data); }), 12u);

  // The first tick installs the launcher check. A task due a tick later than the first tick
  // runs after it.
  std::promise<void> after_first_tick;
  ThreadRegistry::PostDelayedTask(
      kThreadMisc, [&] { after_first_tick.set_value(); },
      tbase::TimeDelta::FromMicroseconds(2 * MiscThread::kTickMicroseconds));
  after_first_tick.get_future().wait_for(std::chrono::seconds(30));
  ASSERT_TRUE(OnWorker<bool>([&] { return data.state_machine_started; }));

  // Once removed, later ticks never install it again.
  OnWorker<bool>([&] {
    data.ChangeState(nullptr);
    MiscThread::Tick();
    MiscThread::Tick();
    return true;
  });
  EXPECT_EQ(data.current_state_id, -1);
  EXPECT_EQ(OnWorker<bool>([&] { return data.current_state != nullptr; }), false);

  misc->Stop();
  EXPECT_FALSE(ThreadRegistry::PostTask(kThreadMisc, [] {}));
  EXPECT_EQ(data.current_state_id, -1);
  EXPECT_EQ(VersionKeysPresent(data), 0u);
}

template <typename Member>
constexpr bool kIsAtomicFlag = std::is_same_v<Member, std::atomic<bool>>;

#define FLAG(name) std::make_pair(#name, kIsAtomicFlag<decltype(LauncherData::name)>)

// The worker sets these while the UI thread reads or clears them (the restart box, the
// buttons, the exit), or the other way round.
TEST(WorkerThreadOrderTest, FlagsThatCrossThreadsAreAtomic) {
  const std::vector<std::pair<const char*, bool>> flags = {
      FLAG(launcher_replace_pending),
      FLAG(deferred_files_pending),
      FLAG(fonts_reinstall_pending),
      FLAG(prompt_launcher_restart),
      FLAG(force_update_launcher),
      FLAG(enter_game_after_update),
      FLAG(update_blocked),
      FLAG(msgbox_open),
      FLAG(msgbox_shown),
      FLAG(predownload_resume),
      FLAG(predownload_user_paused),
      FLAG(predlc_check),
      FLAG(delete_log_txt),
  };
  for (const auto& [name, atomic] : flags)
    EXPECT_TRUE(atomic) << name;
}

#undef FLAG

}  // namespace

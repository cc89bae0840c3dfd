// The launcher itself with a runtime folder: the engine starts with it and ends with it, whether
// the launcher closes or is killed, leaving no process behind.

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <set>

#include "tests/browser/engine/engine_processes.h"
#include "tests/launcher/app/launcher_process.h"
#include "tests/support/child_process.h"

namespace {

TEST(LauncherEngineTest, TheEngineStartsAndEndsWithTheLauncher) {
  LauncherFolder folder;
  std::filesystem::create_directories(folder.Join("cef"));
  std::filesystem::create_symlink(LAUNCHER_ENGINE_BINARY, folder.Join("cef/chromium"));
  ChildProcess launcher = folder.Start({});
  ASSERT_TRUE(launcher.WaitForLine("ready ")) << launcher.Transcript();
  std::set<pid_t> engine = Descendants(launcher.pid());
  ASSERT_FALSE(engine.empty()) << launcher.Transcript();
  EXPECT_TRUE(std::filesystem::is_directory(folder.Join("cef_temp/CefLocalStorage")));
  launcher.Signal(SIGTERM);
  EXPECT_EQ(launcher.Wait(), 0) << launcher.Transcript();
  for (pid_t pid : engine)
    EXPECT_TRUE(WaitForProcessEnd(pid)) << pid;
}

// A launcher that dies at once closes the engine's pipe; the engine ends on its own.
TEST(LauncherEngineTest, TheEngineEndsWhenTheLauncherIsKilled) {
  LauncherFolder folder;
  std::filesystem::create_directories(folder.Join("cef"));
  std::filesystem::create_symlink(LAUNCHER_ENGINE_BINARY, folder.Join("cef/chromium"));
  ChildProcess launcher = folder.Start({});
  ASSERT_TRUE(launcher.WaitForLine("ready ")) << launcher.Transcript();
  std::set<pid_t> engine = Descendants(launcher.pid());
  ASSERT_FALSE(engine.empty());
  launcher.Signal(SIGKILL);
  launcher.Wait();
  for (pid_t pid : engine)
    EXPECT_TRUE(WaitForProcessEnd(pid)) << pid;
}

}  // namespace

// The pre-download panel of the real launcher, across processes on the display: the page the
// flow chooses is what the game is told when it asks.

#include <signal.h>

#include <filesystem>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "launcher/data/app_messages.h"
#include "platform/win32/top_level_window_api.h"
#include "tests/launcher/app/launcher_process.h"

namespace {

TEST(PreDlcX11Test, TheGameIsToldThePreDownloadStateOfThePageShown) {
  if (!GetDesktopWindow())
    GTEST_SKIP() << "no display";
  LauncherFolder folder;
  ChildProcess launcher = folder.Start({}, true);
  std::string ready;
  ASSERT_TRUE(launcher.WaitForLine("ready ", &ready));
  HWND main = reinterpret_cast<HWND>(std::stoull(ready.substr(ready.rfind(' ') + 1)));
  // As the pre-download flow reports a finished pre-download.
  ASSERT_TRUE(PostMessageW(main, kMsgPreDlcPage, 3, 0));
  ASSERT_TRUE(launcher.WaitForLine("message 2326 3 0"));

  std::string game_folder = folder.Join("game");
  std::filesystem::create_directories(game_folder);
  std::filesystem::copy_file(FAKE_GAME_EXE, game_folder + "/TARN.exe");
  std::map<std::string, std::string> environment = folder.Environment(true);
  environment["FAKE_GAME_QUERIES"] = "2526,2528,2530";
  ChildProcess game = StartChild(game_folder + "/TARN.exe", {"TARN.exe"}, game_folder, environment);
  std::string record = game_folder + "/fake_game_record.txt";
  EXPECT_EQ(WaitForFileLine(record, "received 2527 "), "received 2527 0 4");
  EXPECT_EQ(WaitForFileLine(record, "received 2529 "), "received 2529 0 0");
  EXPECT_EQ(WaitForFileLine(record, "received 2531 "), "received 2531 0 0");
  game.Signal(SIGTERM);
  EXPECT_EQ(game.Wait(), 0);
  launcher.Signal(SIGTERM);
  EXPECT_EQ(launcher.Wait(), 0);
}

}  // namespace

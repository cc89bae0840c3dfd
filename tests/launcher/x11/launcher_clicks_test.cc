// The player's roads on the real window, against a content server in this process: a fresh
// install chosen and started by clicks from the install page through the install path dialog and
// the launcher's own folder window, an update by patches started from the game button, and a
// pre-download started from its panel and taken at the release, each ending at the game started
// by the game button.

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

// After the test framework: Xlib's macros (None, Bool) break its headers.
#include <X11/Xlib.h>

#include "tests/launcher/app/launcher_process.h"
#include "tests/launcher/app/published_content.h"
#include "tests/support/md5_text.h"
#include "tools/content_server/content_server.h"
#include "tools/x_driver/pointer_click.h"
#include "tools/x_driver/top_windows.h"

namespace {

namespace fs = std::filesystem;
using test::FilesBelow;

// Where the controls are, from the skins: in the main window (the shadow of 14 pixels around it)
// from its bottom left or right corner, in the dialogs from their centre.
constexpr int kGameButtonX = -204, kGameButtonY = -94;
constexpr int kSetPathButtonX = 576, kSetPathButtonY = -86;
constexpr int kChangeFromCentreX = 176, kChangeFromCentreY = -70;
constexpr int kInstallFromCentreX = 0, kInstallFromCentreY = 131;
constexpr int kFolderConfirmX = 299, kFolderConfirmY = 363;
// The pre-download panel's button (from the main window's top right corner) and the question's
// CONFIRM.
constexpr int kPreDownloadButtonX = -348, kPreDownloadButtonY = 552;
constexpr int kPreDownloadConfirmFromCentreX = 96, kPreDownloadConfirmFromCentreY = 134;

constexpr char kGameCheck[] = "game check";
constexpr char kGameStarted[] = "game: folder ";
constexpr char kRefreshGameButton[] = "message 2325 0 0";

class LauncherClicksTest : public testing::Test {
 protected:
  void SetUp() override {
    display_ = XOpenDisplay(nullptr);
    if (!display_)
      GTEST_SKIP() << "no display";
    // A window asked about after it closed is an answer, not a reason to end the test.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    MakeGame("1_0_0", 1);
    MakeGame("1_0_1", 2);
  }

  void TearDown() override {
    for (const std::string& game : games_)
      KillProgram(game + "/TARN.exe");
    if (server_)
      server_->Stop();
    if (display_)
      XCloseDisplay(display_);
  }

  // Version 2 changes a line in the middle of the level and adds a file.
  void MakeGame(const std::string& version, int number) {
    std::string folder = work_.Join("source/" + version);
    fs::create_directories(folder);
    fs::copy_file(FAKE_GAME_EXE, folder + "/TARN.exe");
    std::string level;
    for (int i = 0; level.size() < 2000000; ++i) {
      level += "level line " + std::to_string(i);
      level += number == 2 && i == 30000 ? ", changed in version 2\n" : "\n";
    }
    work_.WriteFile("source/" + version + "/TARN_Data/level0", level);
    work_.WriteFile("source/" + version + "/readme.txt", "demo game, kept the same\n");
    if (number == 2)
      work_.WriteFile("source/" + version + "/TARN_Data/news.txt", "added in version 2\n");
  }

  // The versions published as the content root `into`, the last one current.
  void Publish(const std::vector<std::string>& versions, const std::string& into = "content") {
    test::PublishContent(work_, versions, into, "", PUBLISHER_PATH, PATCH_GENERATOR_PATH);
  }

  void StartServer() {
    ContentServerOptions options;
    options.root = work_.Join("content");
    server_ = std::make_unique<ContentServer>(options);
    std::string error;
    ASSERT_TRUE(server_->Start(error)) << error;
    server_->SetMirrors({server_->BaseUrl()});
  }

  // The servers are this test's; the idle launcher's first look for a new version comes at once
  // on all but a machine just started (the engine's tick counts from the machine's start).
  void Prepare(const LauncherFolder& folder, const std::string& env_config) {
    folder.dir().WriteFile("save/setting.json",
                           "{\"GateURLs\": [\"" + server_->BaseUrl() + "\"], \"TrackURL\": \"" +
                               server_->TrackUrl() + "\", \"CallbackURL\": \"" +
                               server_->CallbackUrl() + "\", \"PublicIpURL\": \"" +
                               server_->PublicIpUrl() + "\", \"UpdateInterval\": 1}");
    folder.dir().WriteFile("save/EnvConfig.json", env_config);
  }

  // The launcher on the display, its main window found from its "ready" line. No desktop folder
  // picker is on its PATH, so the launcher's own folder window answers.
  ChildProcess StartOnDisplay(const LauncherFolder& folder, Window& main) {
    fs::create_directories(folder.Join("bin"));
    ChildProcess run = folder.Start({}, true, {{"PATH", folder.Join("bin")}});
    std::string ready;
    EXPECT_TRUE(run.WaitForLine("ready ", &ready)) << run.Transcript();
    main = ready.empty() ? None : std::stoul(ready.substr(6));
    return run;
  }

  // The next line of the run equal to `line`, the lines before it passed over.
  static bool NextLineIs(ChildProcess& run, const std::string& line, int seconds = 30) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < end) {
      if (run.NextLine(1) == line)
        return true;
    }
    return false;
  }

  Window DialogAbove(Window below) {
    for (int tries = 0; tries < 100; ++tries) {
      if (Window above = FindWindowAbove(display_, below))
        return above;
      usleep(50000);
    }
    return None;
  }

  bool WaitGone(Window window) {
    for (int tries = 0; tries < 100; ++tries) {
      XWindowAttributes attributes;
      if (!XGetWindowAttributes(display_, window, &attributes) ||
          attributes.map_state != IsViewable)
        return true;
      usleep(50000);
    }
    return false;
  }

  bool ClickFromCentre(Window window, int dx, int dy) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display_, window, &attributes))
      return false;
    return ClickInWindow(display_, window, attributes.width / 2 + dx, attributes.height / 2 + dy);
  }

  // Clicks the game button until it acts: while a flow runs it is disabled and a click is lost.
  bool ClickGameButtonUntilItActs(ChildProcess& run, Window main) {
    for (int tries = 0; tries < 30; ++tries) {
      if (!ClickInWindow(display_, main, kGameButtonX, kGameButtonY))
        return false;
      if (NextLineIs(run, kGameCheck, 1))
        return true;
    }
    return false;
  }

  // The game folder holds exactly the version's files and the served map.
  void ExpectInstalled(const std::string& game, const std::string& version) {
    std::string source = work_.Join("source/" + version);
    std::set<std::string> expected = FilesBelow(source);
    for (const std::string& name : expected)
      EXPECT_TRUE(ReadFile(source + "/" + name) == ReadFile(game + "/" + name)) << name;
    std::set<std::string> present = FilesBelow(game);
    present.erase("fake_game_record.txt");
    expected.insert("version_map.txt");
    EXPECT_EQ(present, expected);
    EXPECT_EQ(ReadFile(game + "/version_map.txt"), work_.ReadFile("content/version_map.txt"));
  }

  static std::string ReadFile(const std::string& path) {
    std::string text;
    if (FILE* file = std::fopen(path.c_str(), "rb")) {
      char chunk[65536];
      for (size_t got; (got = std::fread(chunk, 1, sizeof(chunk), file)) > 0;)
        text.append(chunk, got);
      std::fclose(file);
    }
    return text;
  }

  // The game was started from its folder with the served map's digest.
  void ExpectGameStarted(ChildProcess& run, const std::string& game) {
    EXPECT_TRUE(run.WaitForPrefix(kGameStarted)) << run.Transcript();
    std::string record = WaitForFileLine(game + "/fake_game_record.txt", "arg ");
    EXPECT_EQ(record, "arg " + Md5OfText(work_.ReadFile("content/version_map.txt")));
  }

  void EndRun(ChildProcess& run, const std::string& game) {
    KillProgram(game + "/TARN.exe");
    run.Signal(SIGTERM);
    EXPECT_EQ(run.Wait(), 0);
    for (const std::string& line : run.lines())
      EXPECT_EQ(line.rfind("msgbox", 0), std::string::npos) << run.Transcript();
  }

  Display* display_ = nullptr;
  TempDir work_;
  std::unique_ptr<ContentServer> server_;
  std::vector<std::string> games_;
};

TEST_F(LauncherClicksTest, AFreshInstallIsChosenAndStartedByClicks) {
  Publish({"1_0_0"});
  StartServer();
  LauncherFolder folder;
  // The folder window opens in the home folder; confirming it installs below it.
  std::string game = folder.Join("home/Kestrelmoor Game");
  games_.push_back(game);
  Prepare(folder, "{\"autoUpdate\": true}");
  Window main = None;
  ChildProcess run = StartOnDisplay(folder, main);
  ASSERT_NE(main, None);
  // The install page shows once the launcher's own check has ended.
  ASSERT_TRUE(run.WaitForLine("asset page 1")) << run.Transcript();

  ASSERT_TRUE(ClickInWindow(display_, main, kSetPathButtonX, kSetPathButtonY));
  Window dialog = DialogAbove(main);
  ASSERT_NE(dialog, None);
  ASSERT_TRUE(ClickFromCentre(dialog, kChangeFromCentreX, kChangeFromCentreY));
  Window folders = DialogAbove(dialog);
  ASSERT_NE(folders, None);
  ASSERT_TRUE(ClickInWindow(display_, folders, kFolderConfirmX, kFolderConfirmY));
  ASSERT_TRUE(WaitGone(folders));
  // The chosen folder is stored at once, before the install is asked for.
  EXPECT_FALSE(WaitForFileText(folder.Join("save/EnvConfig.json"), [&](const std::string& text) {
                 return text.find("\"" + game + "\"") != std::string::npos;
               }).empty());
  EXPECT_FALSE(fs::exists(game));
  ASSERT_TRUE(ClickFromCentre(dialog, kInstallFromCentreX, kInstallFromCentreY));
  ASSERT_TRUE(NextLineIs(run, kGameCheck)) << run.Transcript();

  // Installed, and not started: the install road leaves the start to the player.
  std::string map = work_.ReadFile("content/version_map.txt");
  EXPECT_EQ(WaitForFileText(game + "/version_map.txt",
                            [&](const std::string& text) { return text == map; }),
            map);
  ASSERT_TRUE(ClickGameButtonUntilItActs(run, main)) << run.Transcript();
  ExpectGameStarted(run, game);
  ExpectInstalled(game, "1_0_0");
  EndRun(run, game);
}

TEST_F(LauncherClicksTest, TheGameButtonUpdatesByPatchesAndStartsTheGame) {
  Publish({"1_0_0"});
  LauncherFolder folder;
  // Version 1 as its install leaves it.
  std::string game = folder.Join("game");
  games_.push_back(game);
  fs::copy(work_.Join("source/1_0_0"), game, fs::copy_options::recursive);
  fs::copy_file(work_.Join("content/version_map.txt"), game + "/version_map.txt");
  Publish({"1_0_0", "1_0_1"});
  StartServer();
  // Without automatic update the new version waits for the player's click.
  Prepare(folder, "{\"gamePath\": \"" + game + "\", \"autoUpdate\": false}");
  Window main = None;
  ChildProcess run = StartOnDisplay(folder, main);
  ASSERT_NE(main, None);
  ASSERT_TRUE(NextLineIs(run, kRefreshGameButton)) << run.Transcript();

  size_t before = server_->Requests().size();
  ASSERT_TRUE(ClickGameButtonUntilItActs(run, main)) << run.Transcript();
  ExpectGameStarted(run, game);
  ExpectInstalled(game, "1_0_1");
  std::vector<RecordedRequest> requests = server_->Requests();
  bool patched = false;
  for (size_t i = before; i < requests.size(); ++i) {
    EXPECT_NE(requests[i].path, "/TARN_Data/level0") << "the level came whole, not patched";
    patched |= requests[i].path.rfind("/patchs/1_0_0/TARN_Data/level0.", 0) == 0;
  }
  EXPECT_TRUE(patched);
  EndRun(run, game);
}

// The next version is offered ahead of its release on servers of its own; the player starts the
// pre-download from its panel and confirms; at the release the game button's update takes the
// stored files and asks the servers for none of them.
TEST_F(LauncherClicksTest, APreDownloadStartedFromItsPanelIsTakenAtTheRelease) {
  Publish({"1_0_0"});
  LauncherFolder folder;
  std::string game = folder.Join("game");
  games_.push_back(game);
  fs::copy(work_.Join("source/1_0_0"), game, fs::copy_options::recursive);
  fs::copy_file(work_.Join("content/version_map.txt"), game + "/version_map.txt");
  StartServer();
  Publish({"1_0_0", "1_0_1"}, "next");
  ContentServerOptions next_options;
  next_options.root = work_.Join("next");
  ContentServer next(next_options);
  std::string error;
  ASSERT_TRUE(next.Start(error)) << error;
  PreDownloadAnswer offer;
  offer.pc_addr = {next.BaseUrl()};
  server_->SetPreDownloadAnswer(offer);
  Prepare(folder, "{\"gamePath\": \"" + game + "\", \"autoUpdate\": false}");
  Window main = None;
  ChildProcess run = StartOnDisplay(folder, main);
  ASSERT_NE(main, None);
  ASSERT_TRUE(run.WaitForLine("message 2326 1 0")) << run.Transcript();

  ASSERT_TRUE(ClickInWindow(display_, main, kPreDownloadButtonX, kPreDownloadButtonY));
  Window question = DialogAbove(main);
  ASSERT_NE(question, None);
  ASSERT_TRUE(
      ClickFromCentre(question, kPreDownloadConfirmFromCentreX, kPreDownloadConfirmFromCentreY));
  ASSERT_TRUE(run.WaitForLine("message 2326 3 0")) << run.Transcript();
  EXPECT_FALSE(next.Requests().empty());

  run.Signal(SIGTERM);
  ASSERT_EQ(run.Wait(), 0);

  // Released: the main servers serve the new version too, and the player opens the launcher.
  Publish({"1_0_0", "1_0_1"});
  size_t before = server_->Requests().size();
  ChildProcess later = StartOnDisplay(folder, main);
  ASSERT_NE(main, None);
  ASSERT_TRUE(NextLineIs(later, kRefreshGameButton)) << later.Transcript();
  ASSERT_TRUE(ClickGameButtonUntilItActs(later, main)) << later.Transcript();
  ExpectGameStarted(later, game);
  ExpectInstalled(game, "1_0_1");
  std::vector<RecordedRequest> requests = server_->Requests();
  for (size_t i = before; i < requests.size(); ++i) {
    EXPECT_EQ(requests[i].path.find("level0"), std::string::npos) << requests[i].path;
    EXPECT_EQ(requests[i].path.find("news.txt"), std::string::npos) << requests[i].path;
  }
  EndRun(later, game);
  next.Stop();
}

}  // namespace

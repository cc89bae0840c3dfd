// The real launcher, its windows headless, against a content server in this process: an install
// that the launcher continues by itself, an update by patches that it starts by itself once it
// sees the new version, and kills at random points of that update, each run that has work left
// ending with the fake game started from the game folder. The install and update the player
// starts by clicks are the display tests' (tests/launcher/x11).

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/launcher/app/launcher_process.h"
#include "tests/launcher/app/published_content.h"
#include "tests/support/md5_text.h"
#include "tests/support/temp_dir.h"
#include "tools/content_server/content_server.h"

namespace {

namespace fs = std::filesystem;
using test::FilesBelow;

constexpr char kGameStarted[] = "game: folder ";
constexpr char kGameArgument[] = "game: arg ";

std::set<std::string> EntriesOf(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.insert(entry.path().filename().string());
  return names;
}

// Kills the launcher and whatever it started in the game folder or from its own file (a child
// between its fork and its exec): the fake game outlives the launcher, keeps its output open and
// holds the game's lock. Then reads the output to its end.
void KillAll(ChildProcess& run, const std::string& folder) {
  run.Signal(SIGKILL);
  for (int round = 0; round < 60 && !run.WaitForOutputEnd(0); ++round) {
    for (const char* name : {"game/TARN.exe", "launcher.exe", "launcher_temp.exe"})
      KillProgram(folder + "/" + name);
    run.WaitForOutputEnd(1);
  }
  run.Wait();
}

class EndToEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MakeGame("source/1_0_0", 1);
    MakeGame("source/1_0_1", 2);
  }

  void TearDown() override {
    for (const std::string& game : games_)
      KillProgram(game + "/TARN.exe");
    if (server_)
      server_->Stop();
  }

  // Version 2 patches the level in the middle, keeps the readme, and adds a whole file.
  void MakeGame(const std::string& folder, int version) {
    fs::create_directories(work_.Join(folder));
    fs::copy_file(FAKE_GAME_PATH, work_.Join(folder + "/TARN.exe"));
    std::string level;
    for (int i = 0; level.size() < 3000000; ++i) {
      level += "level line " + std::to_string(i);
      level += version == 2 && i == 40000 ? ", changed in version 2\n" : "\n";
    }
    work_.WriteFile(folder + "/TARN_Data/level0", level);
    work_.WriteFile(folder + "/readme.txt", "demo game, kept the same\n");
    if (version == 2) {
      std::string news;
      for (int i = 0; news.size() < 1000000; ++i)
        news += "news line " + std::to_string(i * 7919 % 100003) + "\n";
      work_.WriteFile(folder + "/TARN_Data/news.txt", news);
    }
  }

  // Publishes the versions (each with patches from the ones before) into the folder served, and
  // the launcher of launcher_source in launcher_version when one is given.
  void Publish(const std::vector<std::string>& versions, const std::string& launcher_version = "") {
    test::PublishContent(work_, versions, "content", launcher_version, PUBLISHER_PATH,
                         PATCH_GENERATOR_PATH);
  }

  void StartServer() {
    ContentServerOptions options;
    options.root = work_.Join("content");
    server_ = std::make_unique<ContentServer>(options);
    std::string error;
    ASSERT_TRUE(server_->Start(error)) << error;
    server_->SetMirrors({server_->BaseUrl()});
  }

  // The launcher's save files point at the server and update the game folder automatically;
  // "outside" is a neighbour nobody may touch. The idle launcher first asks for a new version
  // once the engine's tick, counted from the machine's start, passes the poll interval (a minute
  // more than "UpdateInterval"): the shortest interval keeps that at once on all but a machine
  // just started.
  void Prepare(const LauncherFolder& folder) {
    std::string base = server_->BaseUrl();
    folder.dir().WriteFile("save/setting.json",
                           "{\"GateURLs\": [\"" + base + "\"], \"TrackURL\": \"" +
                               server_->TrackUrl() + "\", \"CallbackURL\": \"" +
                               server_->CallbackUrl() + "\", \"PublicIpURL\": \"" +
                               server_->PublicIpUrl() + "\", \"UpdateInterval\": 1}");
    folder.dir().WriteFile("save/EnvConfig.json",
                           "{\"gamePath\": \"" + folder.Join("game") + "\", \"autoUpdate\": true}");
    folder.dir().WriteFile("outside/untouched.txt", "untouched");
    games_.push_back(folder.Join("game"));
  }

  // The player's install ended right after the served map was written into the empty game
  // folder, before its first file: the next start continues it without a click.
  void LeaveInstallStarted(const LauncherFolder& folder) {
    folder.dir().WriteFile("game/tmp_version_map.txt", work_.ReadFile("content/version_map.txt"));
  }

  // Runs the launcher until it has started the game, then closes both.
  void RunToGame(const LauncherFolder& folder, std::vector<std::string>* lines = nullptr) {
    fs::remove(folder.Join("game/fake_game_record.txt"));
    ChildProcess run = folder.Start({});
    // The game writes each record line to its file before its output.
    bool started = run.WaitForPrefix(kGameStarted) && run.WaitForPrefix(kGameArgument);
    KillProgram(folder.Join("game/TARN.exe"));
    run.Signal(SIGTERM);
    EXPECT_EQ(run.Wait(), 0);
    EXPECT_TRUE(started) << run.Transcript();
    for (const std::string& line : run.lines())
      EXPECT_EQ(line.rfind("msgbox", 0), std::string::npos) << run.Transcript();
    if (lines)
      *lines = run.lines();
  }

  // The game folder holds exactly the version's files and the served map, and, when started, the
  // game was started from it with the map's digest.
  void ExpectInstalled(const LauncherFolder& folder,
                       const std::string& version,
                       bool started = true) {
    std::string source = work_.Join("source/" + version);
    std::set<std::string> expected = FilesBelow(source);
    for (const std::string& name : expected)
      EXPECT_TRUE(ReadFile(source + "/" + name) == folder.dir().ReadFile("game/" + name)) << name;
    expected.insert("version_map.txt");
    if (started)
      expected.insert("fake_game_record.txt");
    EXPECT_EQ(FilesBelow(folder.Join("game")), expected);
    std::string map = work_.ReadFile("content/version_map.txt");
    EXPECT_EQ(folder.dir().ReadFile("game/version_map.txt"), map);
    EXPECT_EQ(access(folder.Join("game/TARN.exe").c_str(), X_OK), 0);
    if (!started)
      return;
    std::string record = folder.dir().ReadFile("game/fake_game_record.txt");
    EXPECT_EQ(record, "folder " + folder.Join("game") + "\narg " + Md5OfText(map) + "\n");
  }

  // The update had ended before the kill: the served map is in place and nothing is left to go
  // on with.
  bool UpdateEnded(const LauncherFolder& folder) {
    return !folder.dir().Exists("game/tmp_version_map.txt") &&
           folder.dir().ReadFile("game/version_map.txt") ==
               work_.ReadFile("content/version_map.txt");
  }

  void ExpectNothingOutsideTouched(const LauncherFolder& folder) {
    EXPECT_EQ(FilesBelow(folder.Join("outside")), std::set<std::string>{"untouched.txt"});
    EXPECT_EQ(folder.dir().ReadFile("outside/untouched.txt"), "untouched");
    std::set<std::string> allowed = {
        "launcher.exe", "leaks.supp", "save",   "update", "exception", "home",
        "run",          "data",       "config", "game",   "outside",   "launcher_version_map.txt"};
    for (const std::string& name : EntriesOf(folder.dir().path()))
      EXPECT_TRUE(allowed.count(name)) << name;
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

  TempDir work_;
  std::unique_ptr<ContentServer> server_;
  std::vector<std::string> games_;
};

}  // namespace

TEST_F(EndToEndTest, ContinuedInstallThenUpdateByPatchesEachStartTheGame) {
  Publish({"1_0_0"});
  StartServer();
  LauncherFolder folder;
  Prepare(folder);
  LeaveInstallStarted(folder);
  RunToGame(folder);
  ExpectInstalled(folder, "1_0_0");
  ExpectNothingOutsideTouched(folder);

  Publish({"1_0_0", "1_0_1"});
  size_t before = server_->Requests().size();
  RunToGame(folder);
  ExpectInstalled(folder, "1_0_1");
  ExpectNothingOutsideTouched(folder);
  std::vector<RecordedRequest> requests = server_->Requests();
  bool patched = false;
  for (size_t i = before; i < requests.size(); ++i) {
    const std::string& path = requests[i].path;
    EXPECT_NE(path, "/TARN_Data/level0") << "the level came whole, not patched";
    patched |= path.rfind("/patchs/1_0_0/TARN_Data/level0.", 0) == 0;
  }
  EXPECT_TRUE(patched);
}

TEST_F(EndToEndTest, KilledAnywhereInTheUpdateTheRestartEndsWithVersionTwo) {
  // Version 1 installed by the launcher once; each trial starts from a copy of that folder.
  Publish({"1_0_0"});
  StartServer();
  LauncherFolder installed;
  Prepare(installed);
  LeaveInstallStarted(installed);
  RunToGame(installed);
  ExpectInstalled(installed, "1_0_0");
  Publish({"1_0_0", "1_0_1"});
  // Slow enough that the download spans several progress lines.
  ServerFault throttle;
  throttle.bytes_per_second = 2 * 1024 * 1024;
  server_->SetGlobalFault(throttle);

  auto prepare_trial = [&](const LauncherFolder& trial) {
    Prepare(trial);
    fs::copy(installed.Join("game"), trial.Join("game"), fs::copy_options::recursive);
    fs::remove(trial.Join("game/fake_game_record.txt"));
  };
  // An uninterrupted update says how many lines a run prints: the kills are spread over them.
  std::vector<std::string> reference_lines;
  {
    LauncherFolder reference;
    prepare_trial(reference);
    RunToGame(reference, &reference_lines);
    ExpectInstalled(reference, "1_0_1");
  }
  size_t line_count = 0;  // up to the game's start
  while (line_count < reference_lines.size() &&
         reference_lines[line_count].rfind(kGameStarted, 0) != 0)
    ++line_count;
  ASSERT_GT(line_count, 10u);

  unsigned seed = std::random_device{}();
  if (const char* given = std::getenv("KILL_TRIAL_SEED"))
    seed = static_cast<unsigned>(std::strtoul(given, nullptr, 10));
  int trials = 20;
  if (const char* given = std::getenv("KILL_TRIALS"))
    trials = std::atoi(given);
  std::printf("kill trials: seed %u (KILL_TRIAL_SEED repeats them), %zu lines a run\n", seed,
              line_count);
  std::mt19937 random(seed);
  std::uniform_int_distribution<size_t> pick(1, line_count);
  for (int trial_number = 0; trial_number < trials; ++trial_number) {
    size_t kill_at = pick(random);
    SCOPED_TRACE("trial " + std::to_string(trial_number) + ", killed after line " +
                 std::to_string(kill_at));
    LauncherFolder trial;
    prepare_trial(trial);
    {
      ChildProcess killed = trial.Start({});
      killed.WaitForCount(kill_at);
      KillAll(killed, trial.dir().path());
    }
    if (UpdateEnded(trial)) {
      // Nothing to continue or update: the game waits for the player's click. A game the
      // killed run started has left its record, or the half of it it was writing when killed.
      fs::remove(trial.Join("game/fake_game_record.txt"));
      fs::remove(trial.Join("game/fake_game_record.txt.tmp"));
      ExpectInstalled(trial, "1_0_1", false);
    } else {
      RunToGame(trial);
      ExpectInstalled(trial, "1_0_1");
    }
    ExpectNothingOutsideTouched(trial);
    if (HasFailure())
      break;
  }
}

// The new launcher, back in its place, goes on with the game's update as the old one would have.
TEST_F(EndToEndTest, SelfUpdateGoesThroughTheTemporaryCopyAndBackToTheNewLauncher) {
  Publish({"1_0_0"});
  StartServer();
  LauncherFolder folder;
  Prepare(folder);
  LeaveInstallStarted(folder);
  RunToGame(folder);
  ExpectInstalled(folder, "1_0_0");
  // The published launcher is this one with a mark at its end, so that its digest differs.
  work_.WriteFile("launcher_source/launcher.exe", ReadFile(LAUNCHER_EXE) + "version 1.0.1\n");
  Publish({"1_0_0", "1_0_1"}, "1.0.1");
  work_.WriteFile("answers.txt", "yes\n");

  bool started = false;
  std::string transcript;
  {
    fs::remove(folder.Join("game/fake_game_record.txt"));
    ChildProcess run = folder.Start({}, false,
                                    {{"LAUNCHER_MSGBOX_SCRIPT", work_.Join("answers.txt")},
                                     {"LAUNCHER_REPLACE_WAIT_MS", "2000"}});
    // The copy and the launcher it starts again print into the same output. The copy waits a
    // while for the first launcher to end (under ASan its leak check takes long): the launcher
    // started again gives way, silently, to one that still holds the single instance.
    started = run.WaitForPrefix(kGameStarted) && run.WaitForPrefix(kGameArgument);
    KillAll(run, folder.dir().path());
    transcript = run.Transcript();
  }
  ASSERT_TRUE(started) << transcript;
  EXPECT_NE(transcript.find("msgbox STRING_UPDATE_NOTICE | STRING_UPDATE_LAUNCHER |  -> 1\n"),
            std::string::npos)
      << transcript;
  EXPECT_TRUE(folder.dir().ReadFile("launcher.exe") ==
              work_.ReadFile("launcher_source/launcher.exe"));
  EXPECT_FALSE(folder.dir().Exists("launcher_temp.exe"));
  EXPECT_EQ(folder.dir().ReadFile("launcher_version_map.txt"),
            work_.ReadFile("content/launcher_version_map.txt"));
  ExpectInstalled(folder, "1_0_1");
  ExpectNothingOutsideTouched(folder);
}

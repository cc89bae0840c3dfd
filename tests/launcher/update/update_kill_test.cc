// A game update killed at random points of its download and apply: the restart must end with
// the new installation, exactly, and nothing outside the launcher and game folders touched.

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "tests/launcher/app/launcher_process.h"
#include "tests/launcher/app/published_content.h"
#include "tests/support/md5_text.h"
#include "tests/support/temp_dir.h"
#include "tools/content_server/content_server.h"
#include "tools/patch_generator/patch_generator.h"

namespace {

using test::FilesBelow;
using FileSet = std::map<std::string, std::string>;

// Builds a version map as JSON text: the version string sits in the md5 field of a "version" entry
// of size 0, then each file follows with its digest and byte count. Names go in unescaped, so they
// must hold no quotes or backslashes.
std::string Map(const std::string& version, const FileSet& files) {
  std::string text = "{\"version\": {\"md5\": \"" + version + "\", \"size\": 0}";
  for (const auto& [name, content] : files) {
    text += ", \"" + name + "\": {\"md5\": \"" + Md5OfText(content) +
            "\", \"size\": " + std::to_string(content.size()) + "}";
  }
  return text + "}";
}

// The payload is the difference between the two texts, and the container wraps it for publishing.
// A failure in either step is reported as a test failure but does not stop the caller.
std::string Patch(const std::string& from, const std::string& to) {
  std::string payload, container, error;
  EXPECT_TRUE(MakePatchPayload(from, to, payload, error)) << error;
  EXPECT_TRUE(MakePatchContainer(payload, container, error)) << error;
  return container;
}

// Numbered lines cut at exactly size bytes, with change inserted at size / 2. Two calls with the
// same seed and size therefore differ only by the insertion: for level0, 200000 equal bytes, the
// new text, then 200000 equal bytes.
std::string Level(char seed, size_t size, const std::string& change) {
  std::string text;
  for (size_t i = 0; text.size() < size; ++i)
    text += "line " + std::to_string(i) + " " + seed + "\n";
  return text.substr(0, size / 2) + change + text.substr(size / 2);
}

FileSet OldGame() {
  FileSet files = {{"TARN.exe", "#!/bin/sh\nexit 0\n"},
                   {"TARN_Data/level0", Level('x', 400000, "")}};
  for (int i = 0; i < 80; ++i)
    files["data/f" + std::to_string(i) + ".txt"] = std::string(3000, 'a' + i % 26);
  return files;
}

FileSet NewGame() {
  FileSet files = OldGame();
  // Same length as the old script, so only the content tells the two apart.
  files["TARN.exe"] = "#!/bin/sh\nexit 1\n";
  files["TARN_Data/level0"] = Level('x', 400000, "a change in the middle");
  files["TARN_Data/level1"] = Level('y', 600000, "");
  // Even numbers change in both letter and length, f2 from 3000 'c' to 3100 'C'; odd ones stay as
  // installed.
  for (int i = 0; i < 80; i += 2)
    files["data/f" + std::to_string(i) + ".txt"] = std::string(3100, 'A' + i % 26);
  for (int i = 0; i < 10; ++i)
    files["data/new" + std::to_string(i) + ".txt"] = "new file " + std::to_string(i);
  return files;
}

class UpdateKillTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The patched files and the whole ones: the level is patched, so are half the changed data
    // files; the rest, the new files and the new level come whole.
    FileSet old_game = OldGame(), new_game = NewGame();
    FileSet patches;
    patches["TARN_Data/level0"] = Patch(old_game["TARN_Data/level0"], new_game["TARN_Data/level0"]);
    // Of the 40 changed data files, multiples of 4 get a patch (f0, f4, up to f76: 20 files); f2,
    // f6 and so on have none.
    for (int i = 0; i < 80; i += 4) {
      std::string name = "data/f" + std::to_string(i) + ".txt";
      patches[name] = Patch(old_game[name], new_game[name]);
    }
    for (const auto& [name, content] : new_game)
      root_.WriteFile(name, content);
    root_.WriteFile("version_map.txt", Map("1_0_1", new_game));
    // The digests and sizes here are those of the patch containers, not of the files they produce.
    root_.WriteFile("patchs/1_0_0/patch_list.txt", Map("1_0_1", patches));
    root_.WriteFile("patchs/1_0_0/TARN.exe.patch", "probe");
    for (const auto& [name, patch] : patches)
      root_.WriteFile("patchs/1_0_0/" + name + ".patch", patch);
    ContentServerOptions options;
    options.root = root_.path();
    server_ = std::make_unique<ContentServer>(options);
    std::string error;
    ASSERT_TRUE(server_->Start(error)) << error;
    server_->SetMirrors({server_->BaseUrl()});
    // Slow enough that the download spans many ticks.
    ServerFault throttle;
    // At 2 MiB a second the 600000 bytes of level1 alone take nearly 0.3 s.
    throttle.bytes_per_second = 2 * 1024 * 1024;
    server_->SetGlobalFault(throttle);
  }

  // Runs even when the assertion in SetUp fails; server_ is already created by then.
  void TearDown() override { server_->Stop(); }

  // A trial's folders: the launcher's, the installed old game, and a neighbour nobody may touch.
  void Prepare(const TempDir& trial) {
    trial.WriteFile("launcher/save/.keep", "");
    for (const auto& [name, content] : OldGame())
      trial.WriteFile("game/" + name, content);
    // The installed map names 1_0_0, matching the patchs/1_0_0 folder on the server.
    trial.WriteFile("game/version_map.txt", Map("1_0_0", OldGame()));
    trial.WriteFile("outside/untouched.txt", "untouched");
  }

  // Keeps no state of its own, so a second call on the same trial starts from whatever the first
  // process left on disk.
  ChildProcess Run(const TempDir& trial) {
    return StartChild(
        UPDATE_CHILD_PATH,
        {"update_child", trial.Join("launcher"), trial.Join("game"), server_->BaseUrl()},
        trial.Join("launcher"), {});
  }

  void ExpectNewInstallation(const TempDir& trial) {
    FileSet new_game = NewGame();
    std::set<std::string> expected;
    for (const auto& [name, content] : new_game) {
      expected.insert(name);
      EXPECT_EQ(trial.ReadFile("game/" + name), content) << name;
    }
    expected.insert("version_map.txt");
    // Comparing the whole set also catches leftovers, such as a temporary or patch file still in
    // the game folder.
    EXPECT_EQ(FilesBelow(trial.Join("game")), expected);
    EXPECT_EQ(trial.ReadFile("game/version_map.txt"), Map("1_0_1", new_game));
    struct stat info;
    ASSERT_EQ(::stat(trial.Join("game/TARN.exe").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0755u);
    EXPECT_EQ(FilesBelow(trial.Join("outside")), std::set<std::string>{"untouched.txt"});
    EXPECT_EQ(trial.ReadFile("outside/untouched.txt"), "untouched");
    // Lists only the top level, to catch anything created beside the three folders.
    std::set<std::string> top;
    for (const auto& entry : std::filesystem::directory_iterator(trial.path()))
      top.insert(entry.path().filename().string());
    EXPECT_EQ(top, (std::set<std::string>{"launcher", "game", "outside"}));
    for (const std::string& name : FilesBelow(trial.Join("launcher"))) {
      // rfind with position 0 is a prefix test: a file directly in the launcher folder fails it.
      bool inside = name.rfind("save/", 0) == 0 || name.rfind("update/", 0) == 0 ||
                    name.rfind("exception/", 0) == 0;
      EXPECT_TRUE(inside) << name;
    }
  }

  // Declared before server_, so the served folder outlives the server on destruction.
  TempDir root_;
  std::unique_ptr<ContentServer> server_;
};

}  // namespace

TEST_F(UpdateKillTest, KilledAnywhereInDownloadOrApplyTheRestartEndsWithTheNewInstallation) {
  // An uninterrupted run says how many lines a run prints: the kills are spread over them.
  TempDir reference;
  Prepare(reference);
  ChildProcess first = Run(reference);
  ASSERT_EQ(first.Wait(), 0);
  ExpectNewInstallation(reference);
  size_t line_count = first.lines().size();
  // Guards against a reference run too short to spread the kills over; it also keeps the range of
  // pick valid.
  ASSERT_GT(line_count, 20u);

  unsigned seed = std::random_device{}();
  if (const char* given = std::getenv("KILL_TRIAL_SEED"))
    seed = static_cast<unsigned>(std::strtoul(given, nullptr, 10));
  std::printf("kill trials: seed %u (KILL_TRIAL_SEED repeats them), %zu lines a run\n", seed,
              line_count);
  std::mt19937 random(seed);
  // The upper bound leaves out the last count, so that a kill is aimed before the run's end.
  std::uniform_int_distribution<size_t> pick(1, line_count - 1);
  for (int trial_number = 0; trial_number < 20; ++trial_number) {
    size_t kill_at = pick(random);
    SCOPED_TRACE("trial " + std::to_string(trial_number) + ", killed at line " +
                 std::to_string(kill_at));
    TempDir trial;
    Prepare(trial);
    ChildProcess killed = Run(trial);
    std::string line;
    // The trailing space keeps "#1 " from matching "#12 ".
    killed.WaitForLine("#" + std::to_string(kill_at) + " ", &line);
    // SIGKILL cannot be caught, so the child gets no chance to clean up or finish a write.
    killed.Signal(SIGKILL);
    // Waits for the child to be gone before the restart, so two processes never work in the same
    // folders.
    killed.Wait();

    ChildProcess restarted = Run(trial);
    EXPECT_EQ(restarted.Wait(), 0);
    // back() below needs at least one line.
    ASSERT_FALSE(restarted.lines().empty());
    EXPECT_NE(restarted.lines().back().find("done"), std::string::npos) << restarted.lines().back();
    ExpectNewInstallation(trial);
  }
}

/*
 * Derives version state from the map files on disk: the installed launcher and game versions,
 * whether an update is available or was left half done, and which pre-downloads are still of use.
 * The game version has to be loaded first, since the update check and the pruning compare against
 * it. The working directory is the temporary folder, so the relative game path and the update
 * folder resolve inside it.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "launcher/data/launcher_data.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr char kMd5[] = "0cc175b9c0f1b6a831c399e269772661";

class LocalVersions : public ::testing::Test {
 protected:
  LocalVersions() : working_(dir_.path()) { data_.settings.gamePath = L".\\game"; }

  // The version sits among the file entries, in the md5 field of an entry called "version". It
  // therefore counts as an entry of its own, which is why the loaded map has two.
  void WriteGameMap(const std::string& version) {
    dir_.WriteFile("game/version_map.txt", "{\"a.dat\": {\"md5\": \"" + std::string(kMd5) +
                                               "\", \"size\": 1}, \"version\": {\"md5\": \"" +
                                               version + "\"}}");
  }

  TempDir dir_;
  ScopedWorkingDir working_;
  LauncherData data_;
};

// Without a map the launcher falls back to 1.0.0, but the game version stays empty, and that must
// not be reported as an available update.
TEST_F(LocalVersions, DefaultsWithoutMaps) {
  data_.LoadLauncherVersion();
  EXPECT_EQ(data_.launcher_version, "1.0.0");
  data_.LoadGameVersion();
  EXPECT_EQ(data_.game_version, "");
  EXPECT_EQ(data_.game_version_text, "");
  EXPECT_FALSE(data_.IsGameUpdateAvailable());
  EXPECT_FALSE(data_.HasUnfinishedGameUpdate());
}

TEST_F(LocalVersions, GameVersionAndUpdateState) {
  WriteGameMap("10077_3_5");
  dir_.WriteFile("launcher_version_map.txt", R"({"version": "1.2.0", "list": {}})");
  data_.LoadLauncherVersion();
  data_.LoadGameVersion();
  EXPECT_EQ(data_.launcher_version, "1.2.0");
  EXPECT_EQ(data_.game_version, "10077_3_5");
  // The first number is split into 1, 0 and 77, and the last two fields change places: 3_5 is
  // shown as 5.3.
  EXPECT_EQ(data_.game_version_text, "1.0.77.5.3");
  EXPECT_FALSE(data_.IsGameUpdateAvailable());
  data_.remote_game_version = "10078_0_0";
  EXPECT_TRUE(data_.IsGameUpdateAvailable());
  EXPECT_TRUE(data_.LoadLocalGameVersionMap());
  EXPECT_EQ(data_.version_maps[kLocalGameVersion].size(), 2u);
  // An empty object is enough: the presence of the temporary map marks the unfinished update.
  dir_.WriteFile("game/tmp_version_map.txt", "{}");
  EXPECT_TRUE(data_.HasUnfinishedGameUpdate());
}

TEST_F(LocalVersions, PruneKeepsOnlyNewerPreDownloads) {
  WriteGameMap("10077_3_5");
  data_.LoadGameVersion();
  for (const char* name : {"10077_3_5", "10077_2_6", "10077_4_1", "abc"})
    dir_.WriteFile(std::string("update/predownload/") + name + "/f", "x");
  data_.predownload_versions = {"10077_3_5", "10077_2_6", "10077_4_1", "abc"};
  // The last field is compared before the middle one. Against the installed 10077_3_5, 10077_2_6
  // is newer because 6 is above 5, and 10077_4_1 is older because 1 is below 5. An equal version
  // is removed as well.
  EXPECT_EQ(data_.PruneOldPreDownloads(), 1);
  EXPECT_EQ(data_.predownload_versions, (std::vector<std::string>{"10077_2_6"}));
  EXPECT_FALSE(dir_.Exists("update/predownload/10077_3_5"));
  EXPECT_FALSE(dir_.Exists("update/predownload/10077_4_1"));
  EXPECT_TRUE(dir_.Exists("update/predownload/10077_2_6/f"));
  EXPECT_TRUE(dir_.Exists("update/predownload/abc/f"));  // dropped, not deleted

  // The two negative results separate a game version that is empty from one that can't be parsed.
  LauncherData no_game;
  no_game.predownload_versions = {"1_0_0"};
  EXPECT_EQ(no_game.PruneOldPreDownloads(), -1);
  no_game.game_version = "bad";
  EXPECT_EQ(no_game.PruneOldPreDownloads(), -2);
}

TEST_F(LocalVersions, PreDownloadedVersionChecks) {
  EXPECT_EQ(data_.CheckPreDownloadedVersion(), -1);
  data_.predownload_version = "10078_0_0";
  EXPECT_EQ(data_.CheckPreDownloadedVersion(), 1);  // not among the folders
  data_.predownload_versions = {"10078_0_0"};
  // The same file entry goes into both maps below, so only the place of the version differs
  // between them.
  std::string entry = "\"a.dat\": {\"md5\": \"" + std::string(kMd5) + "\", \"size\": 1}";
  dir_.WriteFile("update/predownload/10078_0_0/predownload_version_map.txt",
                 "{" + entry + ", \"version\": {\"md5\": \"10078_0_0\"}}");
  EXPECT_EQ(data_.CheckPreDownloadedVersion(), 0);
  dir_.WriteFile("update/predownload/10078_0_0/predownload_version_map.txt",
                 "{\"version\": \"10078_0_0\", \"list\": {" + entry + "}}");
  EXPECT_EQ(data_.CheckPreDownloadedVersion(), 1);  // list form: version outside the map
  EXPECT_FALSE(data_.HasUnfinishedPreDownload());
  dir_.WriteFile("update/predownload/10078_0_0/tmp_predownload_version_map.txt", "{}");
  EXPECT_TRUE(data_.HasUnfinishedPreDownload());
  data_.predownload_version = "../../../etc";
  EXPECT_FALSE(data_.HasUnfinishedPreDownload());  // never a path outside the folder
}

}  // namespace

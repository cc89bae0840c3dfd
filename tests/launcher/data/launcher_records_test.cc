/*
 * Writes and reads the small files of the save folder through LauncherData and fixes their format
 * and their tolerance of bad values. A save is compared byte for byte and then read into a second
 * object, so that nothing can pass on values still in memory. The readers differ in strictness:
 * settings and the download record keep the old value when a field doesn't fit, while the server
 * configuration converts what it can.
 */
#include <gtest/gtest.h>

#include "launcher/data/launcher_data.h"
#include "tests/support/temp_dir.h"

namespace {

class LauncherRecords : public ::testing::Test {
 protected:
  // The placeholder makes the save folder exist before a record is written into it.
  LauncherRecords() : working_(dir_.path()) { dir_.WriteFile("save/.keep", ""); }

  TempDir dir_;
  ScopedWorkingDir working_;
  LauncherData data_;
};

TEST_F(LauncherRecords, SettingsFileBytes) {
  data_.settings.gamePath = L"D:\\Games\\\u6e38\u620f";
  data_.settings.languageType = 4;
  data_.SaveSettings();
  EXPECT_EQ(dir_.ReadFile("save/EnvConfig.json"),
            "{\n"
            "\t\"autoUpdate\" : true,\n"
            "\t\"automaticStart\" : false,\n"
            "\t\"closeToHide\" : false,\n"
            "\t\"downloadLimit\" : false,\n"
            "\t\"downloadSpeed\" : 4096,\n"
            "\t\"gamePath\" : \"D:\\\\Games\\\\\\u6e38\\u620f\",\n"
            "\t\"languageType\" : 4,\n"
            "\t\"predlcLimit\" : false,\n"
            "\t\"predlcSpeed\" : 4096\n"
            "}");
  LauncherData reread;
  ASSERT_TRUE(reread.LoadSettings());
  EXPECT_EQ(reread.settings.gamePath, data_.settings.gamePath);
  EXPECT_EQ(reread.settings.languageType, 4);
}

TEST_F(LauncherRecords, SettingsKeepTheirValueOnAWrongType) {
  dir_.WriteFile("save/EnvConfig.json", R"({
    "downloadLimit": 1, "languageType": 3.0, "downloadSpeed": 3.5, "predlcSpeed": 99999999999,
    "gamePath": 7, "autoUpdate": false, "closeToHide": "yes"})");
  ASSERT_TRUE(data_.LoadSettings());
  EXPECT_FALSE(data_.settings.downloadLimit);  // only booleans count
  // A number with a fraction part of zero counts as an integer. 3.5 does not, and 99999999999
  // doesn't fit 32 bits, so both speeds stay at their default of 4096.
  EXPECT_EQ(data_.settings.languageType, 3);
  EXPECT_EQ(data_.settings.downloadSpeed, 4096);
  EXPECT_EQ(data_.settings.predlcSpeed, 4096);
  EXPECT_TRUE(data_.settings.gamePath.empty());
  EXPECT_FALSE(data_.settings.autoUpdate);
  EXPECT_FALSE(data_.settings.closeToHide);
  dir_.WriteFile("save/EnvConfig.json", "{broken");
  EXPECT_FALSE(data_.LoadSettings());
}

TEST_F(LauncherRecords, DownloadRecordRoundTripAndRanges) {
  data_.download_record.firstInstall = false;
  // Larger than 4294967295, so the size must keep 64 bits in memory and in the file.
  data_.download_record.downloadSize = 5000000000ULL;
  data_.download_record.downloadTime = 12;
  data_.download_record.downloadVersion = "10077_3_5";
  data_.SaveDownloadRecord();
  EXPECT_EQ(dir_.ReadFile("save/Log.json"),
            "{\n\t\"downloadSize\" : 5000000000,\n\t\"downloadSpeed\" : 0,\n"
            "\t\"downloadTime\" : 12,\n\t\"downloadVersion\" : \"10077_3_5\",\n"
            "\t\"firstInstall\" : false\n}");
  LauncherData reread;
  ASSERT_TRUE(reread.LoadDownloadRecord());
  EXPECT_EQ(reread.download_record.downloadSize, 5000000000ULL);
  EXPECT_FALSE(reread.download_record.firstInstall);
  dir_.WriteFile("save/Log.json", R"({"downloadSize": -5, "downloadTime": 7.0})");
  // Loaded over the values already in reread: -5 is refused and the old size stays, while 7.0 is
  // taken as 7.
  ASSERT_TRUE(reread.LoadDownloadRecord());
  EXPECT_EQ(reread.download_record.downloadSize, 5000000000ULL);
  EXPECT_EQ(reread.download_record.downloadTime, 7u);
}

TEST_F(LauncherRecords, GidPrefersTheLauncherSaveFolder) {
  dir_.WriteFile("game/save/gid.txt", "from-game");
  data_.settings.gamePath = L".\\game";
  data_.LoadGid();
  EXPECT_EQ(data_.gid, "from-game");
  dir_.WriteFile("save/gid.txt", " launcher\n");
  data_.LoadGid();
  EXPECT_EQ(data_.gid, " launcher\n");  // not trimmed
}

TEST_F(LauncherRecords, ExtraConfig) {
  EXPECT_FALSE(data_.LoadExtraConfig());
  dir_.WriteFile("save/extra_config.txt", R"({"install_package_type": "full"})");
  EXPECT_TRUE(data_.LoadExtraConfig());
  EXPECT_EQ(data_.install_package_type, "full");
  // The return value tells that the file was read, not that the field was taken: the number 3
  // leaves "full" in place.
  dir_.WriteFile("save/extra_config.txt", R"({"install_package_type": 3})");
  EXPECT_TRUE(data_.LoadExtraConfig());
  EXPECT_EQ(data_.install_package_type, "full");
}

TEST_F(LauncherRecords, ServerConfigKeysAndTypes) {
  dir_.WriteFile("save/setting.json", R"({
    "GateKey": 12345, "GateURLs": "https://gate/", "QaGate": 1,
    "DlcURLs": ["https://a/", null, {"x": 1}, "https://b/"], "RefreshInterval": 2.9,
    "UpdateInterval": 99999999999, "TrackURL": "https://t/track", "DisableAutoEnterGame": 0,
    "CaFile": "/tmp/ca.pem"})");
  // A number becomes text for GateKey, a bare string becomes a list of one, and 1 counts as true.
  // In DlcURLs null turns into an empty entry while the object is dropped. 2.9 is cut to 2, and an
  // interval too large for the field becomes 0.
  data_.LoadServerConfig();
  EXPECT_EQ(data_.gate_key, "12345");
  EXPECT_EQ(data_.gate_urls, (std::vector<std::string>{"https://gate/"}));
  EXPECT_TRUE(data_.qa_gate);
  EXPECT_FALSE(data_.disable_auto_enter_game);
  EXPECT_EQ(data_.dlc_urls, (std::vector<std::string>{"https://a/", "", "https://b/"}));
  EXPECT_EQ(data_.refresh_interval, 2);
  EXPECT_EQ(data_.update_interval, 0);
  EXPECT_EQ(data_.track_url, "https://t/track");
  EXPECT_EQ(data_.ca_file, "/tmp/ca.pem");
  LauncherData empty;
  dir_.WriteFile("save/setting.json", R"({"GateURLs": []})");
  empty.LoadServerConfig();
  EXPECT_TRUE(empty.gate_urls.empty());
}

}  // namespace

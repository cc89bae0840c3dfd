// A balloon's sound file goes to the desktop's player as one argument after "--", without the
// caller waiting for it; what cannot be played is refused.

#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "platform/win32/native_path.h"
#include "platform/win32/sound_api.h"
#include "tests/support/file_wait.h"
#include "tests/support/temp_dir.h"

namespace {

class TraySoundTest : public testing::Test {
 protected:
  void SetUp() override {
    const char* path = std::getenv("PATH");
    // Copied into a string because the pointer from getenv may not outlive the setenv calls. A
    // PATH that was not set comes back as an empty one.
    saved_path_ = path ? path : "";
    // A player that notes its words and ends, put in place by rename.
    dir_.WriteFile("bin/paplay",
                   "#!/bin/sh\nprintf '%s\\n' \"$@\" done > \"$0.tmp\" && /bin/mv \"$0.tmp\" "
                   "\"$0.words\"\n");
    // The script needs its execute bit to be run as a program.
    chmod(dir_.Join("bin/paplay").c_str(), 0755);
    // The leading dash would look like an option to a player, and the blank would split the name
    // if it passed through a shell unquoted.
    dir_.WriteFile("-odd name.wav", "RIFF");
  }
  void TearDown() override { setenv("PATH", saved_path_.c_str(), 1); }

  TempDir dir_;
  std::string saved_path_;
};

TEST_F(TraySoundTest, TheFileGoesToThePlayerAsOneWord) {
  // PATH holds only this folder, which is why the script names /bin/mv in full.
  setenv("PATH", dir_.Join("bin").c_str(), 1);
  std::wstring file = WideFromNative(dir_.Join("-odd name.wav"));
  ASSERT_TRUE(PlaySoundW(file.c_str(), nullptr, SND_FILENAME | SND_SYSTEM));
  // PlaySoundW returns before the player is done, so the test waits for the file. The rename makes
  // it appear complete, never half written.
  std::string words = WaitForFileText(dir_.Join("bin/paplay.words"));
  // The script prints one argument to a line, so a split name would give more lines than these.
  EXPECT_EQ(words, "--\n" + dir_.Join("-odd name.wav") + "\ndone\n");
}

TEST_F(TraySoundTest, WhatCannotBePlayedIsRefused) {
  setenv("PATH", dir_.Join("bin").c_str(), 1);
  std::wstring file = WideFromNative(dir_.Join("-odd name.wav"));
  std::wstring missing = WideFromNative(dir_.Join("missing.wav"));
  std::wstring folder = WideFromNative(dir_.Join("bin"));
  // The file exists and the player is there; only SND_FILENAME is absent.
  EXPECT_FALSE(PlaySoundW(file.c_str(), nullptr, SND_SYSTEM));  // not named as a file
  EXPECT_FALSE(PlaySoundW(missing.c_str(), nullptr, SND_FILENAME));
  EXPECT_FALSE(PlaySoundW(folder.c_str(), nullptr, SND_FILENAME));
  EXPECT_FALSE(PlaySoundW(nullptr, nullptr, SND_FILENAME));
  // Now the file is good but no folder in PATH has a player.
  setenv("PATH", dir_.Join("nowhere").c_str(), 1);
  EXPECT_FALSE(PlaySoundW(file.c_str(), nullptr, SND_FILENAME));
}

TEST_F(TraySoundTest, APlayerInTheWorkingFolderIsNeverRun) {
  std::wstring file = WideFromNative(dir_.Join("-odd name.wav"));
  // The working folder is the one with the player in it, so a search that looked there would find
  // it.
  ScopedWorkingDir in_bin(dir_.Join("bin"));
  // An empty entry in PATH traditionally means the working folder. These are an empty PATH, one
  // with nothing but empty entries, and one with empty entries after a real name.
  for (const char* path : {"", ":", "nowhere::"}) {
    setenv("PATH", path, 1);
    EXPECT_FALSE(PlaySoundW(file.c_str(), nullptr, SND_FILENAME)) << "PATH=" << path;
  }
  unsetenv("PATH");
  EXPECT_FALSE(PlaySoundW(file.c_str(), nullptr, SND_FILENAME));
  EXPECT_FALSE(dir_.Exists("bin/paplay.words"));
}

}  // namespace

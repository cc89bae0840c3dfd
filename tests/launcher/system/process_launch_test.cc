/*
 * Checks how programs are started by replacing them with a shell script that records its
 * arguments. The tests launch it through RunProgram or StartSelfReplace, wait for the record and
 * compare the words.
 */
#include "launcher/system/process_launch.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "tests/support/file_wait.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Each argument is written followed by a bar, so empty ones stay visible. The record is renamed
// into place when complete, so a waiting test cannot read half of it.
void WriteRecorder(const TempDir& dir, const std::string& name) {
  dir.WriteFile(name,
                "#!/bin/sh\nprintf '%s|' \"$@\" > \"$(dirname \"$0\")/args.tmp\"\n"
                "mv \"$(dirname \"$0\")/args.tmp\" \"$(dirname \"$0\")/args.txt\"\n");
  fs::permissions(dir.Join(name), fs::perms::owner_all);
}

TEST(RunProgram, QuotesAPathWithBlanks) {
  TempDir dir;
  WriteRecorder(dir, "Kestrelmoor Game/TARN.exe");
  std::string exe = dir.Join("Kestrelmoor Game/TARN.exe");
  // The bar inside 0|1 must arrive as text and not act as a shell pipe.
  RunProgram(std::wstring(exe.begin(), exe.end()), L"empty win 0|1", L"");
  ASSERT_FALSE(WaitForFileText(dir.Join("Kestrelmoor Game/args.txt")).empty());
  EXPECT_EQ(dir.ReadFile("Kestrelmoor Game/args.txt"), "empty|win|0|1|");
}

TEST(StartSelfReplace, StartsTheCopyWithThreeQuotedPaths) {
  TempDir dir;
  ScopedWorkingDir working(dir.path());
  WriteRecorder(dir, "launcher.exe");
  StartSelfReplace(L"", false);
  ASSERT_FALSE(WaitForFileText(dir.Join("args.txt")).empty());
  // The word replace, then three empty arguments that must not be dropped.
  EXPECT_EQ(dir.ReadFile("args.txt"), "replace||||");
  EXPECT_TRUE(dir.Exists("launcher_temp.exe"));
  // Otherwise the next wait would be satisfied by the first run's record.
  fs::remove(dir.Join("args.txt"));
  StartSelfReplace(L".\\launcher.exe", true);
  ASSERT_FALSE(WaitForFileText(dir.Join("args.txt")).empty());
  EXPECT_EQ(dir.ReadFile("args.txt"),
            "replace|.\\update\\launcher.exe|.\\launcher.exe|.\\launcher.exe|");
}

}  // namespace

// The launcher as a process: its tool mode, one launcher at a time, ending on a signal, and the
// replace chain of its temporary copy.

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>

#include "launcher/files/file_md5.h"
#include "tests/launcher/app/launcher_process.h"

namespace {

bool IsLockHeld(const std::string& path) {
  int descriptor = open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (descriptor < 0)
    return false;
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  bool held = fcntl(descriptor, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
  close(descriptor);
  return held;
}

TEST(LauncherProcessTest, MakeVersionWritesTheLauncherMapAndNothingElse) {
  LauncherFolder folder;
  ChildProcess child = folder.Start({"make_version", "1_0_7"});
  EXPECT_EQ(child.Wait(), 0);
  EXPECT_TRUE(child.lines().empty());

  FILE* exe = std::fopen(folder.Join("launcher.exe").c_str(), "rb");
  ASSERT_NE(exe, nullptr);
  std::string md5;
  int64_t size = 0;
  ASSERT_TRUE(Md5OfStream(exe, md5, size));  // closes the stream
  std::string expected =
      "{\n\t\"list\" : \n\t{\n\t\t\"launcher.exe\" : \n\t\t{\n\t\t\t\"md5\" : \"" + md5 +
      "\",\n\t\t\t\"size\" : " + std::to_string(size) +
      "\n\t\t}\n\t},\n\t\"version\" : \"1_0_7\"\n}";
  EXPECT_EQ(folder.dir().ReadFile("launcher_version_map.txt"), expected);
  // A tool run never takes the single-instance name.
  EXPECT_FALSE(folder.dir().Exists("run/_ZOR_LAUNCHER_.lock"));
}

TEST(LauncherProcessTest, SignalsEndTheLauncherAsItsExitWould) {
  for (int number : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(number);
    LauncherFolder folder;
    ChildProcess child = folder.Start({});
    ASSERT_TRUE(child.WaitForLine("ready "));
    EXPECT_TRUE(IsLockHeld(folder.Join("run/_ZOR_LAUNCHER_.lock")));
    child.Signal(number);
    EXPECT_TRUE(child.WaitForLine("exit"));
    EXPECT_EQ(child.Wait(), 0);
    // Clean-up ran: the download record was saved and the name was given up.
    EXPECT_TRUE(folder.dir().Exists("save/Log.json"));
    EXPECT_FALSE(IsLockHeld(folder.Join("run/_ZOR_LAUNCHER_.lock")));
  }
}

// Also when the runtime folder named in the environment is gone, as after su or under cron.
TEST(LauncherProcessTest, ASecondLauncherNeverStartsItsUi) {
  for (const char* runtime : {"run", "missing"}) {
    SCOPED_TRACE(runtime);
    LauncherFolder folder;
    std::filesystem::create_directory(folder.Join("tmp"));
    std::map<std::string, std::string> environment = {{"XDG_RUNTIME_DIR", folder.Join(runtime)},
                                                      {"TMPDIR", folder.Join("tmp")}};
    ChildProcess first = folder.Start({}, false, environment);
    ASSERT_TRUE(first.WaitForLine("ready "));
    ChildProcess second = folder.Start({"set_language", "de"}, false, environment);
    ASSERT_FALSE(second.WaitForLine("ready "));  // the output ended without it
    EXPECT_EQ(second.Wait(), 0);
    first.Signal(SIGTERM);
    EXPECT_EQ(first.Wait(), 0);
  }
}

// The copy started by the self-update: "replace" src dst exe.
TEST(LauncherProcessTest, ReplaceModePutsTheNewLauncherInPlaceAndStartsIt) {
  struct Case {
    const char* name;
    bool new_launcher_present;
  };
  for (const Case& test : {Case{"copied", true}, Case{"source missing", false}}) {
    SCOPED_TRACE(test.name);
    LauncherFolder folder;
    const TempDir& dir = folder.dir();
    std::filesystem::copy_file(folder.Join("launcher.exe"), folder.Join("launcher_temp.exe"));
    // The program started afterwards, whichever file launcher.exe is by then, leaves a mark.
    std::string old_launcher = "#!/bin/sh\necho old > started.tmp && mv started.tmp started.txt\n";
    std::string new_launcher = "#!/bin/sh\necho new > started.tmp && mv started.tmp started.txt\n";
    std::filesystem::remove(folder.Join("launcher.exe"));
    dir.WriteFile("launcher.exe", old_launcher);
    chmod(folder.Join("launcher.exe").c_str(), 0755);
    if (test.new_launcher_present) {
      dir.WriteFile("update/launcher.exe", new_launcher);
      chmod(folder.Join("update/launcher.exe").c_str(), 0755);
    }

    std::map<std::string, std::string> environment = folder.Environment(false);
    environment["LAUNCHER_REPLACE_WAIT_MS"] = "0";
    ChildProcess copy = StartChild(folder.Join("launcher_temp.exe"),
                                   {"./launcher_temp.exe", "replace", "update\\launcher.exe",
                                    ".\\launcher.exe", ".\\launcher.exe"},
                                   dir.path(), environment);
    EXPECT_EQ(copy.Wait(), 0);

    std::string expected = test.new_launcher_present ? new_launcher : old_launcher;
    EXPECT_EQ(dir.ReadFile("launcher.exe"), expected);
    EXPECT_FALSE(dir.Exists("launcher.exe.replacing"));
    EXPECT_FALSE(dir.Exists("launcher_temp.exe"));  // the copy deleted itself
    EXPECT_EQ(WaitForFileText(dir.Join("started.txt")),
              test.new_launcher_present ? "new\n" : "old\n");
  }
}

}  // namespace

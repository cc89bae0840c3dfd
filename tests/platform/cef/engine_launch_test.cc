// How the engine's process is started: its argument vector, its environment, the program the
// runtime folder names, the pipe on descriptors 3 and 4, and the end by process id.

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/cef/engine_arguments.h"
#include "platform/cef/engine_binary.h"
#include "platform/cef/engine_environment.h"
#include "platform/cef/engine_process.h"
#include "tests/support/temp_dir.h"

namespace cef_engine {
namespace {

// Checks the steps of a launch one by one: the arguments, the environment and the program path are
// built and compared as plain values, then EngineProcess starts real children. These are small
// shell commands, so no browser has to be installed. Has compares whole words, so a switch that
// carries a value must be looked up together with it.
bool Has(const std::vector<std::string>& words, const std::string& word) {
  return std::find(words.begin(), words.end(), word) != words.end();
}

TEST(EngineArgumentsTest, KeepsTheSandboxExceptForRoot) {
  EngineLaunch launch{"/usr/lib/chromium/chromium", "/data/CefLocalStorage", {}, false};
  std::vector<std::string> user = BuildEngineArguments(launch);
  EXPECT_EQ(user[0], "/usr/lib/chromium/chromium");
  for (const char* word :
       {"--headless=new", "--remote-debugging-pipe", "--user-data-dir=/data/CefLocalStorage",
        "--disable-background-networking", "--disable-sync", "--disable-component-update"})
    EXPECT_TRUE(Has(user, word)) << word;
  EXPECT_FALSE(Has(user, "--no-sandbox"));
  // Chromium will not run as root with its sandbox on, so this is the case in which the switch is
  // added.
  launch.as_root = true;
  EXPECT_TRUE(Has(BuildEngineArguments(launch), "--no-sandbox"));
}

TEST(EngineArgumentsTest, ForwardsOnlyTheSwitchesTheEngineCanTakeSafely) {
  EngineLaunch launch{"/bin/engine", "/d", {}, false};
  // Switches come without their leading dashes, which the builder adds. The last one asks for the
  // sandbox to be turned off, and as_root is false here, so it must be dropped.
  launch.switches = {"ppapi-flash-version=20.0.0.228",
                     "ppapi-flash-path=PepperFlash\\pepflashplayer.dll",
                     "process-per-site",
                     "disable-gpu",
                     "disable-gpu-compositing",
                     "disable-surfaces",
                     "enable-begin-frame-scheduling",
                     "no-sandbox"};
  std::vector<std::string> words = BuildEngineArguments(launch);
  EXPECT_TRUE(Has(words, "--process-per-site"));
  EXPECT_TRUE(Has(words, "--disable-gpu"));
  EXPECT_TRUE(Has(words, "--disable-gpu-compositing"));
  for (const std::string& word : words) {
    // A search inside the word catches both Flash switches whatever value they carry.
    EXPECT_EQ(word.find("ppapi"), std::string::npos) << word;
    EXPECT_NE(word, "--enable-begin-frame-scheduling");
    EXPECT_NE(word, "--no-sandbox");
  }
}

TEST(EngineEnvironmentTest, PathStartsWithTheNoOpOpenerFolder) {
  std::vector<std::string> environment =
      EngineEnvironment({"HOME=/h", "PATH=/usr/bin:/bin", "LANG=C"}, "/data/engine_bin");
  // PATH is searched from left to right, so the opener in the added folder is found before a
  // system one.
  EXPECT_TRUE(Has(environment, "PATH=/data/engine_bin:/usr/bin:/bin"));
  EXPECT_TRUE(Has(environment, "HOME=/h"));
  // The old entry has to be replaced, not joined by a second one, because which of two PATH
  // entries a program reads is not certain.
  EXPECT_EQ(std::count_if(environment.begin(), environment.end(),
                          [](const std::string& w) { return w.rfind("PATH=", 0) == 0; }),
            1);
  // Without an old PATH there must be no trailing colon, since an empty element means the current
  // directory.
  EXPECT_TRUE(Has(EngineEnvironment({"HOME=/h"}, "/o"), "PATH=/o"));
}

TEST(EngineEnvironmentTest, TheNoOpOpenerRunsAndDoesNothing) {
  TempDir dir;
  ASSERT_TRUE(WriteNoOpOpener(dir.Join("bin")));
  std::string opener = dir.Join("bin/xdg-open");
  EXPECT_EQ(::access(opener.c_str(), X_OK), 0);
  // The command goes through a shell, and the quotes keep the address one argument.
  std::string command = opener + " 'mailto:someone@example.com'";
  EXPECT_EQ(std::system(command.c_str()), 0);
}

TEST(EngineBinaryTest, TheRuntimeFolderNamesTheProgramByLinkOrByOneLine) {
  TempDir dir;
  std::string program = dir.Join("engine");
  // The literal is split because E is a hex digit and would otherwise be read as part of the
  // escape.
  dir.WriteFile("engine",
                "\x7f"
                "ELF fake program");
  ::chmod(program.c_str(), 0755);
  std::filesystem::create_directories(dir.Join("linked"));
  std::filesystem::create_symlink(program, dir.Join("linked/chromium"));
  // The answer is the path of the link itself, not of the program it points to.
  EXPECT_EQ(ResolveEngineBinary(dir.Join("linked")), dir.Join("linked/chromium"));

  // Here the entry is a text file whose line is the program's path; the newline is not part of the
  // answer.
  dir.WriteFile("named/chromium", program + "\n");
  EXPECT_EQ(ResolveEngineBinary(dir.Join("named")), program);

  // Five ways to have no program: a relative path, a path to nothing, a folder without the entry,
  // an entry that is itself a folder, and a folder that does not exist.
  dir.WriteFile("relative/chromium", "engine\n");
  dir.WriteFile("missing/chromium", dir.Join("nothing-here") + "\n");
  dir.WriteFile("plain/other", "");
  std::filesystem::create_directories(dir.Join("folder/chromium"));
  for (const char* folder : {"relative", "missing", "plain", "folder", "absent"})
    EXPECT_EQ(ResolveEngineBinary(dir.Join(folder)), "") << folder;

  // Starts with the same bytes as the accepted program but lacks the execute permission, which is
  // what makes the link to it fail.
  dir.WriteFile("data",
                "\x7f"
                "ELF not executable");
  std::filesystem::create_directories(dir.Join("noexec"));
  std::filesystem::create_symlink(dir.Join("data"), dir.Join("noexec/chromium"));
  EXPECT_EQ(ResolveEngineBinary(dir.Join("noexec")), "");
}

TEST(EngineProcessTest, ThePipeIsOnDescriptorsThreeAndFour) {
  TempDir dir;
  EngineProcess process;
  int to_engine = -1;
  int from_engine = -1;
  // Echoes what it reads on 3 back on 4, as far as the first NUL.
  ASSERT_TRUE(process.Start({"/bin/sh", "-c", "head -c 6 <&3 >&4"}, {"PATH=/usr/bin:/bin"},
                            dir.Join("engine.log"), to_engine, from_engine));
  // MSG_NOSIGNAL turns a write to a child that has died into an error here, where SIGPIPE would
  // end the whole test program.
  ASSERT_EQ(::send(to_engine, "hello\0", 6, MSG_NOSIGNAL), 6);
  char echoed[6] = {};
  size_t got = 0;
  // A stream may return the six bytes in several pieces. End of stream or an error gives a count
  // of zero or less and stops the test instead of looping.
  while (got < sizeof echoed) {
    ssize_t count = ::read(from_engine, echoed + got, sizeof echoed - got);
    ASSERT_GT(count, 0);
    got += static_cast<size_t>(count);
  }
  EXPECT_EQ(std::string(echoed, 6), std::string("hello\0", 6));
  EXPECT_TRUE(process.WaitForExit(std::chrono::milliseconds(60000)));
  EXPECT_FALSE(process.running());
  ::close(to_engine);
  ::close(from_engine);
}

TEST(EngineProcessTest, AProcessThatOutlivesTheLimitIsKilledByItsId) {
  TempDir dir;
  EngineProcess process;
  int to_engine = -1;
  int from_engine = -1;
  // The shell waits for a line that is not sent, so it is still alive at the checks below. read is
  // built into the shell, which is why an empty environment is enough.
  ASSERT_TRUE(process.Start({"/bin/sh", "-c", "read line <&3"}, {}, dir.Join("engine.log"),
                            to_engine, from_engine));
  pid_t pid = process.pid();
  // A limit of zero makes this a check of the present state: the child still runs, and the call
  // leaves it running.
  EXPECT_FALSE(process.WaitForExit(std::chrono::milliseconds(0)));
  process.Kill();
  EXPECT_FALSE(process.running());
  // Signal 0 only asks whether the process exists. A killed child that nobody has waited for would
  // still exist, so this shows that Kill also collected it.
  EXPECT_NE(::kill(pid, 0), 0);
  ::close(to_engine);
  ::close(from_engine);
}

TEST(EngineProcessTest, AProgramThatCannotStartIsAFailure) {
  TempDir dir;
  EngineProcess process;
  int to_engine = -1;
  int from_engine = -1;
  // A program that is not there must show in the result of Start, not later as a child that ended
  // early.
  EXPECT_FALSE(process.Start({dir.Join("no-such-program")}, {}, dir.Join("engine.log"), to_engine,
                             from_engine));
  EXPECT_FALSE(process.running());
}

}  // namespace
}  // namespace cef_engine

// What crosses processes on the display: a second launcher raising the first, the game's hello
// and queries, and the game started, found, brought forward and messaged by the launcher.

#include <signal.h>
#include <sys/stat.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "base/thread_registry.h"
#include "launcher/data/app_messages.h"
#include "launcher/data/launcher_data.h"
#include "launcher/game/game_process.h"
#include "launcher/game/game_windows.h"
#include "platform/win32/top_level_window_api.h"
#include "tests/launcher/app/launcher_process.h"
#include "tests/support/test_thread.h"

namespace {

// Skipping in SetUp keeps the test bodies from running, so they can take for granted that the
// desktop window exists and windows can be created.
class LauncherX11Test : public testing::Test {
 protected:
  void SetUp() override {
    if (!GetDesktopWindow())
      GTEST_SKIP() << "no display";
  }
};

// The fake game as "TARN.exe" in a game folder.
std::string InstallGame(const TempDir& dir) {
  std::filesystem::create_directories(dir.Join("game"));
  // copy_file throws when the target already exists, so this can be called once for each folder.
  std::filesystem::copy_file(FAKE_GAME_EXE, dir.Join("game/TARN.exe"));
  return dir.Join("game");
}

TEST_F(LauncherX11Test, ASecondLauncherShowsTheFirstAndExits) {
  LauncherFolder folder;
  ChildProcess first = folder.Start({}, true);
  ASSERT_TRUE(first.WaitForLine("ready "));
  // The second launcher starts after the first has printed its ready line. It has to end by itself
  // with code 0 and must not print a ready line of its own.
  ChildProcess second = folder.Start({}, true);
  EXPECT_EQ(second.Wait(), 0);
  for (const std::string& line : second.lines())
    EXPECT_EQ(line.find("ready "), std::string::npos) << line;
  // The first launcher's window, shown from its start, is still shown.
  HWND window = nullptr;
  for (HWND top = GetWindow(GetDesktopWindow(), GW_CHILD); top && !window;
       top = GetWindow(top, GW_HWNDNEXT)) {
    // The property has to hold the handle of the very window that carries it. A window with no
    // such property, or with another value in it, is passed over.
    if (GetPropW(top, L"_ZOR_LAUNCHER_") == reinterpret_cast<HANDLE>(top))
      window = top;
  }
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(IsWindowVisible(window));
  first.Signal(SIGTERM);
  EXPECT_TRUE(first.WaitForLine("exit"));
  EXPECT_EQ(first.Wait(), 0);
}

TEST_F(LauncherX11Test, TheGameGreetsTheLauncherAndAsksItsQuestions) {
  LauncherFolder folder;
  ChildProcess launcher = folder.Start({}, true);
  ASSERT_TRUE(launcher.WaitForLine("ready "));
  std::string game_folder = InstallGame(folder.dir());
  std::map<std::string, std::string> environment = folder.Environment(true);
  // These ids are the game's questions. The loop below also expects 2525, the hello, which arrives
  // without being listed here.
  environment["FAKE_GAME_QUERIES"] = "2526,2528,2530,2532";
  ChildProcess game = StartChild(game_folder + "/TARN.exe", {"TARN.exe"}, game_folder, environment);
  std::string window_line;
  ASSERT_TRUE(game.WaitForLine("game: window ", &window_line));
  // The window number is the last word of the line. The launcher prints id, wparam and lparam, so
  // the number is expected back as the lparam of each message.
  std::string game_window = window_line.substr(window_line.rfind(' ') + 1);
  for (const char* id : {"2525", "2526", "2528", "2530", "2532"})
    EXPECT_TRUE(launcher.WaitForLine(std::string("message ") + id + " 0 " + game_window)) << id;
  game.Signal(SIGTERM);
  EXPECT_EQ(game.Wait(), 0);
  launcher.Signal(SIGTERM);
  EXPECT_EQ(launcher.Wait(), 0);
}

LRESULT Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return DefWindowProcW(window, message, wparam, lparam);
}

TEST_F(LauncherX11Test, TheGameIsStartedFoundMessagedAndForgottenOnceClosed) {
  TempDir dir;
  setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);
  std::string game_folder = InstallGame(dir);
  // This test plays the launcher inside its own process, so it fills in the shared data that a
  // real launcher would load.
  LauncherData& data = LauncherData::GetInstance();
  {
    std::lock_guard<std::recursive_mutex> guard(data.lock);
    // The path is widened byte by byte, which keeps its meaning for ASCII paths.
    data.settings.gamePath = std::wstring(game_folder.begin(), game_folder.end());
    data.game_version = "10077_1_0";
  }
  EXPECT_TRUE(GameExeExists(data, L""));
  EXPECT_FALSE(IsGameRunning());
  // Had slot 1 started a game too, the count of running processes further down would be two
  // instead of one.
  RunGame(data, "", 1);  // only slot 0 is ever started
  RunGame(data, "", 0);

  std::string window_line = WaitForFileLine(dir.Join("game/fake_game_record.txt"), "window ");
  ASSERT_FALSE(window_line.empty());
  // "window " is seven characters long, so substr(7) leaves the number. The handle holds across
  // processes, which lets this test address the game's window.
  HWND game = reinterpret_cast<HWND>(std::stoull(window_line.substr(7)));
  std::string record = dir.ReadFile("game/fake_game_record.txt");
  // Everything before the first "window " is compared at once, which pins the working folder and
  // the order of the three arguments, the empty one included.
  EXPECT_EQ(record.substr(0, record.find("window ")),
            "folder " + game_folder + "\narg empty\narg win\narg 0|1\n");
  EXPECT_TRUE(IsGameRunning());

  FindGameWindows(data);
  EXPECT_EQ(data.game_windows, std::vector<HWND>{game});
  EXPECT_TRUE(BringGameWindowToFront(data));

  // A hello naming one of the launcher's own windows is ignored; the game's is listed once.
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof(window_class);
  window_class.lpfnWndProc = Procedure;
  window_class.lpszClassName = L"LauncherX11TestClass";
  RegisterClassExW(&window_class);
  HWND own = CreateWindowExW(0, L"LauncherX11TestClass", L"own", 0, 0, 0, 10, 10, nullptr, nullptr,
                             nullptr, nullptr);
  ASSERT_NE(own, nullptr);
  // With the property set, the window looks like a game's, so its owner is what is left to refuse
  // it by.
  SetPropW(own, kGameWindowProperty, reinterpret_cast<HANDLE>(own));
  AddAnnouncedGameWindow(data, own);
  AddAnnouncedGameWindow(data, game);
  EXPECT_EQ(data.game_windows, std::vector<HWND>{game});
  DestroyWindow(own);

  {
    // The worker has to be started before the post and flushed after it, while it still exists; it
    // goes away at the closing brace.
    TestThread worker("worker", kThreadMisc);
    ASSERT_TRUE(worker.Start());
    data.PostToGame(kMsgPreDlcState, 1, 2);
    worker.Flush();
  }
  EXPECT_FALSE(WaitForFileLine(dir.Join("game/fake_game_record.txt"), "received 2527 1 2").empty());

  // The process id is taken before the close, because a finished process can no longer be looked
  // up by its path. The size check guards the index 0 used below.
  std::vector<pid_t> game_processes = ProcessesRunning(game_folder + "/TARN.exe");
  ASSERT_EQ(game_processes.size(), 1u);
  PostMessageW(game, WM_CLOSE, 0, 0);
  // The game confirms its window's end with the display before it ends itself.
  EXPECT_TRUE(WaitForProcessEnd(game_processes[0]));
  EXPECT_FALSE(IsGameRunning());
  // The listed window has closed: no search for another one.
  EXPECT_FALSE(BringGameWindowToFront(data));
  // The variable belongs to the whole test process and would otherwise point later tests at a
  // deleted folder.
  unsetenv("XDG_RUNTIME_DIR");
}

}  // namespace

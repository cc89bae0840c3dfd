// Cold start of a skin window: a process that opens a 1340x750 skinned window with 200 controls
// on the display and runs until its first presented frame, against the floor of a minimal Xlib
// program that maps a window and draws one rectangle. Prints the median time of each, their
// ratio, and the resident memory of each process at that moment. Needs DISPLAY.
//
//   bench_window_start [TRIALS]
//   bench_window_start --window RESOURCE_DIR   (one trial of the skin window)
//   bench_window_start --floor                 (one trial of the floor)

#include <X11/Xlib.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/win32/clock.h"
#include "platform/win32/headless_windows.h"
#include "platform/win32/native_path.h"
#include "platform/win32/window_style_api.h"
#include "ui/controls/control_factory.h"
#include "ui/core/global_manager.h"
#include "ui/framework/window_impl_base.h"

// Handed to posix_spawn so that each trial inherits this process's environment, DISPLAY included.
extern char** environ;

namespace {

constexpr int kControls = 200;
constexpr int kWidth = 1340;
constexpr int kHeight = 750;

// Finds the VmRSS line of /proc/self/status, which the kernel gives in kB. From "VmRSS: 51200 kB",
// strtol skips the blanks, stops at the unit and returns 51200. Without such a line the result is
// -1.
long ResidentKilobytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    // Searching backwards from position 0 can match only at the start of the line, so this is a
    // prefix test.
    if (line.rfind("VmRSS:", 0) == 0)
      return std::strtol(line.c_str() + 6, nullptr, 10);
  }
  return -1;
}

// Prints the line that RunTrial scans for in the parent, so the two formats must agree. Standard
// output is a pipe there and fully buffered. Without the flush the line would leave only at exit,
// and the shutdown would be timed too.
void ReportReady() {
  printf("ready %ld\n", ResidentKilobytes());
  fflush(stdout);
}

// Names the skin bench/skin.xml under the resource directory, the path to which WriteSkin writes
// it.
class BenchWindow : public ui::WindowImplBase {
 public:
  std::wstring GetWindowClassName() const override { return L"BenchWindow"; }
  std::wstring GetSkinFolder() override { return L"bench"; }
  std::wstring GetSkinFile() override { return L"skin.xml"; }
};

int RunWindow(const char* resource_dir) {
  ui::RegisterStandardControls();
  ui::GlobalManager::Startup(WideFromNative(resource_dir), {}, L"", L"en");
  auto* window = new BenchWindow;
  // The rectangle is empty. The 1340x750 size is given by the skin's Window element instead.
  HWND handle = window->Create(nullptr, L"bench", WS_POPUP, 0, true, RECT{0, 0, 0, 0});
  if (!handle)
    return 1;
  window->ShowWindow(true, true);
  PresentedFrame frame;
  MSG message;
  // The frame is checked before each GetMessageW, which blocks. Once a frame is out there may be
  // no further message to wake the loop.
  while (!GetPresentedFrame(handle, &frame) || frame.count == 0) {
    // Zero means WM_QUIT and a negative value an error. Either ends the trial without a ready
    // line, so the parent counts it as failed.
    if (GetMessageW(&message, nullptr, 0, 0) <= 0)
      return 1;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  ReportReady();
  return 0;
}

int RunFloor() {
  Display* display = XOpenDisplay(nullptr);
  if (!display)
    return 1;
  Window window =
      XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, kWidth, kHeight, 0, 0, 0);
  // Exposure events must be selected before the window is mapped. Otherwise the first Expose could
  // be missed and the loop below would wait on.
  XSelectInput(display, window, ExposureMask);
  XMapWindow(display, window);
  XEvent event;
  do {
    XNextEvent(display, &event);
  } while (event.type != Expose);
  // Drawing waits for Expose because the server does not keep what is drawn to a window that is
  // not yet visible.
  GC gc = XCreateGC(display, window, 0, nullptr);
  XSetForeground(display, gc, 0x303040);
  XFillRectangle(display, window, gc, 10, 10, kWidth - 20, kHeight - 20);
  // Xlib only queues requests. XSync sends them and waits until the server has processed them, so
  // the reported moment includes the drawing.
  XSync(display, False);
  ReportReady();
  XCloseDisplay(display);
  return 0;
}

// Writes the global resources and the skin that the window trials load. Both streams are closed by
// the time it returns, so the children find complete files.
void WriteSkin(const std::filesystem::path& dir) {
  std::filesystem::create_directories(dir / "bench");
  std::ofstream(dir / "global.xml") << "<Global><Font id=\"f\" name=\"DejaVu Sans\" size=\"12\" "
                                       "default=\"true\"/><TextColor name=\"tile\" "
                                       "value=\"#FF3A3E48\"/><TextColor name=\"panel\" "
                                       "value=\"#FF1E2026\"/></Global>";
  std::ofstream skin(dir / "bench" / "skin.xml");
  skin << "<Window size=\"" << kWidth << "," << kHeight << "\" shadowattached=\"false\">"
       << "<VBox bkcolor=\"panel\"><TileBox columns=\"20\" childmargin=\"4\" padding=\"8,8,8,8\">";
  // Counting from 1 writes 199 tiles for a kControls of 200. The VBox and TileBox around them are
  // controls as well.
  for (int i = 1; i < kControls; ++i)
    skin << "<Control width=\"60\" height=\"60\" bkcolor=\"tile\" borderround=\"4,4\"/>";
  skin << "</TileBox></VBox></Window>";
}

struct Trial {
  double milliseconds = 0;
  long resident_kilobytes = -1;
};

// Runs the program with the words and waits for its "ready" line.
bool RunTrial(const std::vector<std::string>& words, Trial* trial) {
  // The child writes its standard output into this pipe and the parent reads the other end. The
  // time runs from just before the spawn until the ready line is read.
  int pipe_ends[2];
  if (pipe(pipe_ends) != 0)
    return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipe_ends[0]);
  std::vector<char*> argv;
  for (const std::string& word : words)
    argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  auto start = std::chrono::steady_clock::now();
  pid_t child = 0;
  // Unlike posix_spawnp this does no PATH search, so the first word must be a path to the program.
  int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent has to drop its copy of the write end. Otherwise a child that dies without a ready
  // line would never give end of file, and the read below would hang.
  close(pipe_ends[1]);
  if (spawned != 0) {
    close(pipe_ends[0]);
    return false;
  }
  FILE* output = fdopen(pipe_ends[0], "r");
  long resident = -1;
  bool ready = output && fscanf(output, "ready %ld", &resident) == 1;
  // Taken before waitpid, so the child's shutdown stays out of the figure.
  auto end = std::chrono::steady_clock::now();
  if (output)
    fclose(output);
  int status = 0;
  // Reaps the child. Its exit status is not looked at: the ready line alone decides whether the
  // trial counts.
  waitpid(child, &status, 0);
  trial->milliseconds = std::chrono::duration<double, std::milli>(end - start).count();
  trial->resident_kilobytes = resident;
  return ready;
}

// Sorts its own copy by time and takes the middle one, index 7 of 15, or the upper of the two
// middle ones for an even count. The list must not be empty. The memory figure is that of the same
// trial, not a median of its own.
Trial Median(std::vector<Trial> trials) {
  std::sort(trials.begin(), trials.end(),
            [](const Trial& a, const Trial& b) { return a.milliseconds < b.milliseconds; });
  return trials[trials.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  // The program starts itself for each trial, so the child modes are handled first.
  if (argc > 2 && std::string(argv[1]) == "--window")
    return RunWindow(argv[2]);
  if (argc > 1 && std::string(argv[1]) == "--floor")
    return RunFloor();
  if (!getenv("DISPLAY")) {
    fprintf(stderr,
            "bench_window_start needs DISPLAY (scripts/bench_window_start.sh starts Xvfb)\n");
    return 2;
  }
  // At least one trial is run, even when the argument is not a number and atoi gives 0.
  int count = argc > 1 ? std::max(1, atoi(argv[1])) : 15;
  // The process id keeps runs at the same time out of each other's directory.
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("bench_window_start_" + std::to_string(getpid()));
  WriteSkin(dir);
  std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  std::vector<Trial> windows, floors;
  // Window and floor trials alternate, so a slow change in the machine's load falls on both.
  for (int i = 0; i < count; ++i) {
    Trial trial;
    if (RunTrial({self, "--window", dir.string() + "/"}, &trial))
      windows.push_back(trial);
    if (RunTrial({self, "--floor"}, &trial))
      floors.push_back(trial);
  }
  std::filesystem::remove_all(dir);
  if (windows.empty() || floors.empty()) {
    fprintf(stderr, "bench_window_start: a trial failed (%zu windows, %zu floors)\n",
            windows.size(), floors.size());
    return 1;
  }
  Trial window = Median(windows), floor = Median(floors);
  printf("skin window, %d controls, %dx%d: first frame %.1f ms, resident %.1f MB\n", kControls,
         kWidth, kHeight, window.milliseconds, window.resident_kilobytes / 1024.0);
  printf("minimal Xlib window (floor):      first frame %.1f ms, resident %.1f MB\n",
         floor.milliseconds, floor.resident_kilobytes / 1024.0);
  printf("ratio %.2f (median of %d trials each)\n", window.milliseconds / floor.milliseconds,
         count);
  return 0;
}

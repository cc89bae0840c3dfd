// x_driver COMMAND ...: drives the launcher's windows on a display from outside, as a player and
// the launcher's own core would, and photographs them.
//   marked PROPERTY TIMEOUT_MS          prints the id of the shown window marked with PROPERTY
//                                       (_ZOR_LAUNCHER_: the main window; _ZOR_GAME_: the game's)
//   above WINDOW TIMEOUT_MS             prints the id of a window of its process shown over WINDOW
//   pid WINDOW                          prints the process that made WINDOW
//   size WINDOW                         prints WINDOW's width and height
//   gone WINDOW TIMEOUT_MS              waits until WINDOW is no longer shown
//   post WINDOW MESSAGE WPARAM LPARAM   posts an application message to WINDOW
//   click WINDOW X Y                    left click in WINDOW (negative: from the right/bottom)
//   shot WINDOW OUTPUT.png              WINDOW's frame, once settled, over the desktop colour
// Window ids are decimal or 0x hexadecimal. Exit status 1 when a step fails or times out.

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "tools/x_driver/frame_png.h"
#include "tools/x_driver/pointer_click.h"
#include "tools/x_driver/top_windows.h"
#include "tools/x_driver/window_frame.h"
#include "tools/x_driver/window_message.h"
#include "tools/x_driver/x_display.h"

namespace {

constexpr useconds_t kPollMicroseconds = 50000;
// Long enough for the windows' fade-in; a frame unchanged over this is taken as settled.
constexpr useconds_t kSettleMicroseconds = 250000;
constexpr int kSettleTries = 40;

bool ParseNumber(const char* text, unsigned long long* value) {
  char* end = nullptr;
  errno = 0;
  *value = strtoull(text, &end, 0);
  return errno == 0 && end != text && *end == '\0';
}

bool ParseSigned(const char* text, long long* value) {
  char* end = nullptr;
  errno = 0;
  *value = strtoll(text, &end, 0);
  return errno == 0 && end != text && *end == '\0';
}

// Polls `found` until it gives a window or the time is up.
Window WaitFor(const std::function<Window()>& found, long long timeout_ms) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  do {
    if (Window window = found())
      return window;
    usleep(kPollMicroseconds);
  } while (std::chrono::steady_clock::now() < end);
  return None;
}

int PrintWindow(Window window, const char* what) {
  if (!window) {
    fprintf(stderr, "x_driver: no %s appeared\n", what);
    return 1;
  }
  printf("%lu\n", window);
  return 0;
}

bool Shown(Display* display, Window window) {
  XWindowAttributes attributes;
  return XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
}

int PrintProcess(unsigned long process) {
  if (!process)
    return 1;
  printf("%lu\n", process);
  return 0;
}

int PrintSize(Display* display, Window window) {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, window, &attributes))
    return 1;
  printf("%d %d\n", attributes.width, attributes.height);
  return 0;
}

bool AllTransparent(const WindowFrame& frame) {
  for (uint32_t pixel : frame.pixels) {
    if (pixel >> 24)
      return false;
  }
  return true;
}

int Shot(Display* display, Window window, const char* path) {
  WindowFrame last, current;
  bool settled = false;
  if (!GrabWindowFrame(display, window, &last)) {
    fprintf(stderr, "x_driver: window %lu is not shown\n", window);
    return 1;
  }
  for (int i = 0; i < kSettleTries && !settled; ++i) {
    usleep(kSettleMicroseconds);
    if (!GrabWindowFrame(display, window, &current)) {
      fprintf(stderr, "x_driver: window %lu went away\n", window);
      return 1;
    }
    settled = current == last;
    last = std::move(current);
  }
  if (!settled)
    fprintf(stderr, "x_driver: window %lu kept changing; its last frame is written\n", window);
  // A hidden or faded-out window stays mapped without a window manager; its picture is no use.
  if (AllTransparent(last)) {
    fprintf(stderr, "x_driver: window %lu shows nothing\n", window);
    return 1;
  }
  if (!WriteFramePng(last, path)) {
    fprintf(stderr, "x_driver: cannot write %s\n", path);
    return 1;
  }
  printf("%s: %dx%d\n", path, last.width, last.height);
  return 0;
}

int Usage() {
  fprintf(stderr,
          "usage: x_driver marked PROPERTY TIMEOUT_MS | above WINDOW TIMEOUT_MS | pid WINDOW"
          " | size WINDOW | gone WINDOW TIMEOUT_MS | post WINDOW MESSAGE WPARAM LPARAM | click "
          "WINDOW X Y | shot "
          "WINDOW OUTPUT.png\n");
  return 2;
}

int Run(Display* display, const std::string& command, int argc, char** argv) {
  unsigned long long window = 0, number = 0, message = 0;
  long long x = 0, y = 0;
  if (command == "marked" && argc == 2 && ParseNumber(argv[1], &number))
    return PrintWindow(WaitFor([&] { return FindMarkedWindow(display, argv[0]); }, number),
                       argv[0]);
  if (argc < 1 || !ParseNumber(argv[0], &window))
    return Usage();
  if (command == "pid" && argc == 1)
    return PrintProcess(WindowProcess(display, window));
  if (command == "size" && argc == 1)
    return PrintSize(display, window);
  if (command == "above" && argc == 2 && ParseNumber(argv[1], &number))
    return PrintWindow(WaitFor([&] { return FindWindowAbove(display, window); }, number),
                       "window over it");
  if (command == "gone" && argc == 2 && ParseNumber(argv[1], &number))
    return WaitFor([&] { return Shown(display, window) ? None : window; }, number) ? 0 : 1;
  if (command == "post" && argc == 4 && ParseNumber(argv[1], &message) &&
      ParseNumber(argv[2], &number) && ParseSigned(argv[3], &x))
    return PostWindowMessage(display, window, static_cast<uint32_t>(message), number, x) ? 0 : 1;
  if (command == "click" && argc == 3 && ParseSigned(argv[1], &x) && ParseSigned(argv[2], &y))
    return ClickInWindow(display, window, static_cast<int>(x), static_cast<int>(y)) ? 0 : 1;
  if (command == "shot" && argc == 2)
    return Shot(display, window, argv[1]);
  return Usage();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2)
    return Usage();
  XDisplay display;
  if (!display) {
    fprintf(stderr, "x_driver: cannot open the display\n");
    return 1;
  }
  return Run(display.get(), argv[1], argc - 2, argv + 2);
}

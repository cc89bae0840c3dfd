/*
 * Composes the engine's command line: the program's path as argv[0], fixed switches, then those of
 * the application's switches that pass a short allow list, and last a blank start page.
 */
#include "platform/cef/engine_arguments.h"

#include <unistd.h>

#include <array>
#include <string_view>

namespace cef_engine {

namespace {

constexpr std::array<std::string_view, 3> kForwardedSwitches = {"process-per-site", "disable-gpu",
                                                                "disable-gpu-compositing"};

// Without an equals sign find gives npos and the whole word is the name; "disable-gpu=1" gives
// "disable-gpu".
std::string SwitchName(const std::string& word) {
  return word.substr(0, word.find('='));
}

}  // namespace

bool IsForwardedSwitch(const std::string& name) {
  for (std::string_view forwarded : kForwardedSwitches) {
    if (name == forwarded)
      return true;
  }
  return false;
}

std::vector<std::string> BuildEngineArguments(const EngineLaunch& launch) {
  std::vector<std::string> words = {
      launch.binary,
      "--headless=new",
      "--remote-debugging-pipe",
      "--user-data-dir=" + launch.user_data_dir,
      "--no-first-run",
      "--no-default-browser-check",
      "--disable-background-networking",
      "--disable-sync",
      "--disable-component-update",
      "--disable-extensions",
      "--mute-audio",
  };
  if (launch.as_root)
    words.push_back("--no-sandbox");
  for (const std::string& word : launch.switches) {
    // The name decides, but the whole word is passed on, its value included.
    if (IsForwardedSwitch(SwitchName(word)))
      words.push_back("--" + word);
  }
  words.push_back("about:blank");
  return words;
}

bool RunningAsRoot() {
  return ::geteuid() == 0;
}

}  // namespace cef_engine

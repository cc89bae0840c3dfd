#pragma once

// The launcher (and the fake game) run as real processes, each launcher in a folder of its own
// with its own save/setting.json, HOME and XDG folders, so that runs never see each other.

#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/file_wait.h"
#include "tests/support/temp_dir.h"

// A folder holding a copy of launcher.exe, its save/setting.json (servers that refuse at once)
// and the HOME and XDG folders of its runs.
class LauncherFolder {
 public:
  LauncherFolder() {
    namespace fs = std::filesystem;
    fs::copy_file(LAUNCHER_EXE, Join("launcher.exe"));
    for (const char* name : {"home", "run", "data", "config"})
      fs::create_directories(Join(name));
    chmod(Join("run").c_str(), 0700);
    // Memory the font and crypto libraries keep for themselves is not the launcher's leak.
    dir_.WriteFile("leaks.supp", "leak:libfontconfig.so\nleak:libcrypto.so\n");
    dir_.WriteFile(
        "save/setting.json",
        "{\"GateURLs\": [\"http://127.0.0.1:9/\"], \"DlcURLs\": [\"http://127.0.0.1:9/\"],"
        " \"TrackURL\": \"http://127.0.0.1:9/track\","
        " \"CallbackURL\": \"http://127.0.0.1:9/cb\","
        " \"PublicIpURL\": \"http://127.0.0.1:9/ip\"}");
  }

  const TempDir& dir() const { return dir_; }
  std::string Join(const std::string& name) const { return dir_.Join(name); }

  std::map<std::string, std::string> Environment(bool with_display) const {
    std::map<std::string, std::string> environment{
        {"HOME", Join("home")},
        {"XDG_RUNTIME_DIR", Join("run")},
        {"XDG_DATA_HOME", Join("data")},
        {"XDG_CONFIG_HOME", Join("config")},
        {"LSAN_OPTIONS", "suppressions=" + Join("leaks.supp")},
        {"LAUNCHER_TRACE_MESSAGES", "1"}};
    if (!with_display)
      environment["DISPLAY"] = "";
    return environment;
  }

  ChildProcess Start(const std::vector<std::string>& arguments,
                     bool with_display = false,
                     std::map<std::string, std::string> extra = {}) const {
    std::vector<std::string> words{"./launcher.exe"};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::map<std::string, std::string> environment = Environment(with_display);
    for (const auto& [name, value] : extra)
      environment[name] = value;
    return StartChild(Join("launcher.exe"), words, dir_.path(), environment);
  }

 private:
  TempDir dir_;
};

/*
 * Prepares the environment the engine is started with: a do-nothing xdg-open script is written to
 * a folder, which then leads the search path, ahead of other programs of that name.
 */
#include "platform/cef/engine_environment.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

extern char** environ;

namespace cef_engine {

namespace {

constexpr const char kNoOpOpener[] =
    "#!/bin/sh\n# External links open nothing from the web view.\nexit 0\n";

}  // namespace

bool WriteNoOpOpener(const std::string& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error)
    return false;
  std::string path = folder + "/xdg-open";
  {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << kNoOpOpener;
    // Flushing here brings a failed write to light before the script counts as ready.
    if (!file.flush())
      return false;
  }
  return ::chmod(path.c_str(), 0755) == 0;
}

std::vector<std::string> EngineEnvironment(const std::vector<std::string>& environment,
                                           const std::string& opener_folder) {
  std::vector<std::string> result;
  std::string path = "PATH=" + opener_folder;
  for (const std::string& word : environment) {
    if (word.rfind("PATH=", 0) == 0) {
      // With /o and PATH=/usr/bin the result is PATH=/o:/usr/bin. An empty PATH adds nothing,
      // since a trailing colon would mean the current directory.
      if (word.size() > 5)
        path += ":" + word.substr(5);
      continue;
    }
    result.push_back(word);
  }
  result.push_back(path);
  return result;
}

std::vector<std::string> CurrentEnvironment() {
  std::vector<std::string> words;
  for (char** entry = environ; entry && *entry; ++entry)
    words.emplace_back(*entry);
  return words;
}

}  // namespace cef_engine

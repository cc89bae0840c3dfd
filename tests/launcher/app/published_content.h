#pragma once

// What the tests of the real launcher share: game versions published as a content root by the
// publisher program (with patches between them), and the files a folder holds.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace test {

// Every regular file below folder, by its path relative to it.
inline std::set<std::string> FilesBelow(const std::string& folder) {
  namespace fs = std::filesystem;
  std::set<std::string> names;
  if (!fs::is_directory(folder))
    return names;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file())
      names.insert(fs::relative(entry.path(), folder).string());
  }
  return names;
}

// The versions of work's "source/<version>" folders published as work's content root `into`,
// the last one current; the launcher of "launcher_source" as launcher_version when one is given.
inline void PublishContent(const TempDir& work,
                           const std::vector<std::string>& versions,
                           const std::string& into,
                           const std::string& launcher_version,
                           const std::string& publisher,
                           const std::string& patch_tool) {
  namespace fs = std::filesystem;
  std::string command = publisher + " --output " + work.Join("published");
  for (const std::string& version : versions)
    command += " --game " + version + " " + work.Join("source/" + version);
  if (!launcher_version.empty())
    command += " --launcher " + launcher_version + " " + work.Join("launcher_source");
  command += " --patch-tool " + patch_tool + " >/dev/null";
  fs::remove_all(work.Join("published"));
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  fs::remove_all(work.Join(into));
  fs::rename(work.Join("published"), work.Join(into));
}

}  // namespace test

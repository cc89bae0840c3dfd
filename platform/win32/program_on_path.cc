/*
 * Tries PATH's folders in order and returns the first candidate that can be run.
 */
#include "platform/win32/program_on_path.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace {

bool IsExecutableFile(const std::string& path) {
  struct stat info {};
  // Folders can carry the execute bit too, so the file type is checked beside the permission.
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
         ::access(path.c_str(), X_OK) == 0;
}

}  // namespace

std::string ProgramOnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string folders = path ? path : "";
  size_t start = 0;
  while (start < folders.size()) {
    size_t end = folders.find(':', start);
    if (end == std::string::npos)
      end = folders.size();
    // "/usr/bin::/bin" gives /usr/bin, an empty piece and /bin.
    std::string folder = folders.substr(start, end - start);
    start = end + 1;
    if (folder.empty())
      continue;
    std::string candidate = folder + "/" + program;
    if (IsExecutableFile(candidate))
      return candidate;
  }
  return {};
}

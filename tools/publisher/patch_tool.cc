/*
 * Starts an external patch tool as a child process, waits for it and checks what it left behind.
 * The paths go straight into the argument array, so spaces and quotes in them need no escaping.
 * Success takes both an exit code of 0 and a regular file at the patch path.
 */
#include "tools/publisher/patch_tool.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <vector>

extern char** environ;

bool RunPatchTool(const std::string& tool,
                  const std::string& old_file,
                  const std::string& new_file,
                  const std::string& patch_file,
                  std::string& error) {
  std::vector<std::string> words = {tool, old_file, new_file, patch_file};
  std::vector<char*> argv;
  for (std::string& word : words)
    argv.push_back(word.data());
  argv.push_back(nullptr);
  pid_t child = 0;
  // posix_spawn returns its error number instead of setting errno, hence strerror(spawned) below.
  int spawned = posix_spawn(&child, tool.c_str(), nullptr, nullptr, argv.data(), environ);
  if (spawned != 0) {
    error = "cannot start the patch tool " + tool + ": " + strerror(spawned);
    return false;
  }
  int status = 0;
  // A signal can interrupt the wait while the child still runs, so EINTR means waiting again.
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) {
      error = "lost the patch tool: " + std::string(strerror(errno));
      return false;
    }
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    error = "the patch tool failed for " + new_file +
            (WIFEXITED(status) ? ": exit code " + std::to_string(WEXITSTATUS(status))
                               : std::string(": killed"));
    return false;
  }
  struct stat patch;
  if (stat(patch_file.c_str(), &patch) != 0 || !S_ISREG(patch.st_mode)) {
    error = "the patch tool wrote no patch " + patch_file;
    return false;
  }
  return true;
}

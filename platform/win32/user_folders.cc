/*
 * Finds each folder from its own variable, or from HOME with a fixed tail; the folder is not
 * created or checked for existence.
 */
#include "platform/win32/user_folders.h"

#include <cstdlib>

namespace {

std::string AbsoluteVariable(const char* name) {
  const char* value = std::getenv(name);
  if (!value || value[0] != '/')
    return {};
  std::string folder = value;
  // Stops at one character so that "/" survives.
  while (folder.size() > 1 && folder.back() == '/')
    folder.pop_back();
  return folder;
}

std::string FolderOf(const char* variable, const char* below_home) {
  std::string folder = AbsoluteVariable(variable);
  if (!folder.empty())
    return folder;
  std::string home = AbsoluteVariable("HOME");
  if (home.empty())
    return {};
  // Clearing the root gives "/.config" and not "//.config".
  if (home == "/")
    home.clear();
  return home + below_home;
}

}  // namespace

std::string GetUserConfigFolder() {
  return FolderOf("XDG_CONFIG_HOME", "/.config");
}

std::string GetUserDataFolder() {
  return FolderOf("XDG_DATA_HOME", "/.local/share");
}

std::string GetUserCacheFolder() {
  return FolderOf("XDG_CACHE_HOME", "/.cache");
}

#pragma once

// Points HOME and the XDG folders at a test's own folder for a scope, so that a test never reads
// or writes the real user's configuration, fonts or caches.

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

class ScopedUserFolders {
 public:
  explicit ScopedUserFolders(const std::string& root) {
    Set("HOME", root + "/home");
    Set("XDG_CONFIG_HOME", root + "/config");
    Set("XDG_DATA_HOME", root + "/data");
    Set("XDG_CACHE_HOME", root + "/cache");
  }
  ~ScopedUserFolders() {
    for (const auto& [name, value] : saved_) {
      if (value)
        ::setenv(name.c_str(), value->c_str(), 1);
      else
        ::unsetenv(name.c_str());
    }
  }
  ScopedUserFolders(const ScopedUserFolders&) = delete;
  ScopedUserFolders& operator=(const ScopedUserFolders&) = delete;

  // Sets or (with null) removes a variable until the scope ends.
  void Set(const std::string& name, const char* value) {
    if (!saved_.count(name)) {
      const char* old = std::getenv(name.c_str());
      saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    if (value)
      ::setenv(name.c_str(), value, 1);
    else
      ::unsetenv(name.c_str());
  }
  void Set(const std::string& name, const std::string& value) { Set(name, value.c_str()); }

 private:
  std::map<std::string, std::optional<std::string>> saved_;
};

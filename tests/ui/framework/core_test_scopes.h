#pragma once

// Scopes that change a process-wide value for one test and put it back.

#include <string>

#include "platform/win32/clock.h"
#include "ui/core/current_channel.h"
#include "ui/core/dpi_scale.h"
#include "ui/core/global_manager.h"

namespace test {

class ScopedDpiScale {
 public:
  ScopedDpiScale(int scale, bool aware)
      : old_scale_(ui::DpiScale::GetInstance().scale),
        old_aware_(ui::DpiScale::GetInstance().aware) {
    ui::DpiScale::GetInstance().scale = scale;
    ui::DpiScale::GetInstance().aware = aware;
  }
  ~ScopedDpiScale() {
    ui::DpiScale::GetInstance().scale = old_scale_;
    ui::DpiScale::GetInstance().aware = old_aware_;
  }
  ScopedDpiScale(const ScopedDpiScale&) = delete;
  ScopedDpiScale& operator=(const ScopedDpiScale&) = delete;

 private:
  int old_scale_;
  bool old_aware_;
};

// The test clock, starting at `start`, in place of the real one.
class ScopedTestClock {
 public:
  explicit ScopedTestClock(DWORD start) { InstallTestClock(start); }
  ~ScopedTestClock() { RemoveTestClock(); }
  ScopedTestClock(const ScopedTestClock&) = delete;
  ScopedTestClock& operator=(const ScopedTestClock&) = delete;
};

class ScopedChannel {
 public:
  explicit ScopedChannel(const std::wstring& channel) : old_(ui::CurrentChannel) {
    ui::CurrentChannel = channel;
  }
  ~ScopedChannel() { ui::CurrentChannel = old_; }
  ScopedChannel(const ScopedChannel&) = delete;
  ScopedChannel& operator=(const ScopedChannel&) = delete;

 private:
  std::wstring old_;
};

// The resource root and the UI language, which pick the files images come from.
class ScopedResourceLanguage {
 public:
  ScopedResourceLanguage(const std::wstring& resource_path, const std::wstring& language)
      : old_path_(ui::GlobalManager::GetResourcePath()),
        old_language_(ui::GlobalManager::GetLanguage()) {
    ui::GlobalManager::SetResourcePath(resource_path);
    ui::GlobalManager::SetLanguage(language);
  }
  ~ScopedResourceLanguage() {
    ui::GlobalManager::SetResourcePath(old_path_);
    ui::GlobalManager::SetLanguage(old_language_);
  }
  ScopedResourceLanguage(const ScopedResourceLanguage&) = delete;
  ScopedResourceLanguage& operator=(const ScopedResourceLanguage&) = delete;

 private:
  std::wstring old_path_;
  std::wstring old_language_;
};

}  // namespace test

#pragma once

// The real machine's facts, from the launcher core's system helpers.
// Read on the worker thread (kThreadMisc); the two sources are set once at start-up.

#include <functional>
#include <string>

#include "analytics/analytics_facts.h"

class MachineFacts : public AnalyticsFacts {
 public:
  std::string MachineGuid() override;
  std::string DeviceId() override;
  std::string CpuName() override;
  std::string OsVersion() override;
  std::string ProductName() override;
  bool CountryCode(std::string& code) override;
  void UtcDateTime(std::string& date, std::string& time) override;
  int64_t SecondsSinceEpoch() override;
  std::wstring LauncherFolder() override;
  bool FreeBytes(const std::wstring& path, uint64_t& free) override;
  bool IsGameRunning() override;
  std::wstring UiLanguage() override;
  std::string LocalIpAddress() override;
};

// The UI framework's loaded language and the game's instance check live above this library;
// start-up hands them in. Unset: "zh_CN" (the framework's code before start-up) and not running.
void SetUiLanguageSource(std::function<std::wstring()> source);
void SetGameRunningCheck(std::function<bool()> check);

// The country part of a POSIX locale name ("en_US.UTF-8" gives "US"); false when it has none.
bool CountryOfLocaleName(const std::string& locale, std::string& country);

#pragma once

// The machine and clock facts every analytics report carries, read when a report is built.
// Behind an interface so that tests give fixed facts; the process uses MachineFacts.
// Read on the worker thread (kThreadMisc) only.

#include <cstdint>
#include <string>

class AnalyticsFacts {
 public:
  virtual ~AnalyticsFacts() = default;

  virtual std::string MachineGuid() = 0;
  virtual std::string DeviceId() = 0;
  virtual std::string CpuName() = 0;
  virtual std::string OsVersion() = 0;
  virtual std::string ProductName() = 0;
  // False when the system's country cannot be read; the member is then left out.
  virtual bool CountryCode(std::string& code) = 0;
  // UTC, "%4d-%02d-%02d" and "%02d:%02d:%02d".
  virtual void UtcDateTime(std::string& date, std::string& time) = 0;
  virtual int64_t SecondsSinceEpoch() = 0;
  // The launcher's folder as the system names it.
  virtual std::wstring LauncherFolder() = 0;
  // Bytes free for the user on the file system that holds path.
  virtual bool FreeBytes(const std::wstring& path, uint64_t& free) = 0;
  virtual bool IsGameRunning() = 0;
  // The language code the UI framework has loaded.
  virtual std::wstring UiLanguage() = 0;
  // The host's own first IPv4 address, "" when it has none.
  virtual std::string LocalIpAddress() = 0;
};

// The facts in use: MachineFacts unless a test installed its own.
AnalyticsFacts& GetAnalyticsFacts();
// Null restores MachineFacts. The caller keeps facts alive while installed.
void SetAnalyticsFacts(AnalyticsFacts* facts);

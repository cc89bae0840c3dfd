#pragma once

// The browser runtime's manager, as far as start-up and shutdown need it: whether the runtime is
// installed, and ending the UI loop once no browser is open. Lives on the UI thread.

#include <atomic>
#include <string>

namespace tov_comp {

// The settings record handed to the runtime; start-up leaves every field zero.
struct CefSettings {
  size_t size = sizeof(CefSettings);
};

class CefManager {
 public:
  static constexpr int64_t kQuitRetryMicroseconds = 500000;

  static CefManager* GetInstance();

  // True when the folder "cef" is beside the executable; that folder then goes first in PATH
  // and ComSpec names its "dummy_cmd.exe".
  bool AddCefDllToPath();
  // Starts the runtime with its data folder. No runtime is built in yet, so no browser opens and
  // the result is false.
  bool Initialize(const std::wstring& data_folder, const CefSettings& settings);
  // After the UI loop has ended.
  void Shutdown();
  // Ends the UI loop with exit_code once no browser is open, checking again every half second.
  void PostQuitMessage(int exit_code);

  bool initialized() const { return initialized_; }
  int browser_count() const { return browser_count_; }

 private:
  CefManager() = default;

  bool initialized_ = false;
  std::atomic<int> browser_count_{0};
};

}  // namespace tov_comp

#pragma once

// The browser runtime's manager: whether the runtime is installed, its start with the system's
// settings and application object, the count of open browsers, and ending the UI loop once none
// is open. Made on first use and kept for the process; its flags are written on the start-up
// thread before and after the UI loop, the count only on the UI thread.

#include <string>

#include "base/weak_callback.h"
#include "browser/cef_message_loop_dispatcher.h"
#include "platform/cef/cef_types.h"

namespace tov_comp {

using ::CefSettings;

class CefManager : public tbase::SupportWeakCallback {
 public:
  static constexpr int64_t kQuitRetryMicroseconds = 500000;

  static CefManager* GetInstance();

  // True when the folder "cef" is beside the executable; that folder then goes first in PATH
  // and ComSpec names its "dummy_cmd.exe".
  bool AddCefDllToPath();
  // Starts the runtime with its data folder (ending in a separator); settings are filled in place.
  bool Initialize(const std::wstring& data_folder, CefSettings& settings);
  void GetCefSetting(const std::wstring& data_folder, CefSettings& settings);
  // After the UI loop has ended: stops the runtime and clears the initialised flag.
  void Shutdown();
  // Ends the UI loop with exit_code once no browser is open, checking again every half second.
  void PostQuitMessage(int exit_code);

  void AddBrowserCount() { ++browser_count_; }
  void SubBrowserCount() { --browser_count_; }
  bool IsOffScreenRendering() const { return is_enable_offset_render_; }
  bool IsInitialized() const { return initialized_; }

  int browser_count() const { return browser_count_; }

 private:
  CefManager() = default;

  CefMessageLoopDispatcher message_dispatcher_;
  int browser_count_ = 0;
  bool is_enable_offset_render_ = true;
  bool initialized_ = false;
};

}  // namespace tov_comp

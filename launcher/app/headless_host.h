#pragma once

// The launcher's main window until the launcher windows exist: an unmapped top-level window (a
// message-only one without a display) that is the target of PostToMainWindow and carries the
// single-instance mark. It prints each application message as one line on standard output,
// answers message boxes from the script named by LAUNCHER_MSGBOX_SCRIPT (one answer a line) or
// with "no", starts the game check by itself when "autoUpdate" is on and the launcher check has
// reached its end, and ends the UI loop on its exit message, on WM_CLOSE, SIGINT or SIGTERM.
// Lives on the UI thread.

#include <deque>
#include <functional>
#include <string>

#include "launcher/data/message_box_request.h"
#include "platform/win32/window_api.h"

class HeadlessHost : public MessageBoxPresenter {
 public:
  // quit ends the UI loop with an exit code (through the browser manager).
  explicit HeadlessHost(std::function<void(int)> quit);
  ~HeadlessHost() override;

  // Makes the window and registers it; false when no window could be made.
  bool Create();
  HWND window() const { return window_; }

  bool PresentMessageBox(const MsgBoxDetailRequest& request) override;
  bool PresentOptionsBox(const OptionsBoxRequest& request) override;

 private:
  static LRESULT WindowProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  static BOOL OnConsoleEvent(DWORD control_type);
  LRESULT HandleMessage(UINT message, WPARAM wparam, LPARAM lparam);
  void StartGameCheckWhenReady();
  void Exit();
  std::string NextAnswer();

  std::function<void(int)> quit_;
  HWND window_ = nullptr;
  bool game_check_started_ = false;
  bool exiting_ = false;
  std::deque<std::string> answers_;
};

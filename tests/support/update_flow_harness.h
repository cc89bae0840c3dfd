#pragma once

// Runs the update flow without a window: a worker thread (kThreadMisc) ticked by hand as the
// launcher's worker ticks it, a UI thread (kThreadUI) with a message-only main window that
// records the application messages, and a message-box presenter that answers from a script.

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "launcher/data/message_box_request.h"
#include "platform/win32/windows_types.h"
#include "tests/support/test_thread.h"

struct ShownBox {
  std::wstring title_id;
  std::wstring content_id;
  std::wstring content_text;
  std::wstring detail_text;
  std::wstring no_id;
  std::wstring yes_id;
};

struct WindowMessage {
  UINT message = 0;
  WPARAM wparam = 0;
  LPARAM lparam = 0;
};

class UpdateFlowHarness : public MessageBoxPresenter {
 public:
  UpdateFlowHarness();
  ~UpdateFlowHarness() override;

  // Runs the closure on the worker thread and returns once it has run.
  void OnWorker(const std::function<void()>& closure);
  // One worker tick: the current state, the pre-download state, the download manager, then the
  // replaced states are deleted.
  void Tick();
  // Ticks until done (asked on the worker after each tick) holds, within a generous bound of
  // real time; the UI thread's work is flushed after every tick.
  bool TickUntil(const std::function<bool()>& done);
  // Ticks until the current state has this id, or the bound passes.
  bool TickUntilState(int id);
  // Lets every task already posted to either thread run.
  void Settle();

  int CurrentStateId() const;
  int CurrentStateMode() const;

  // Answers of the next boxes, in order; a box without a scripted answer gets 0.
  void ScriptAnswers(std::vector<int> answers);
  std::vector<ShownBox> Boxes() const;
  std::vector<WindowMessage> Messages(UINT id) const;
  void ClearRecords();
  // Called on the UI thread with every application message as it arrives.
  void ObserveMessages(std::function<void(const WindowMessage&)> observer);

  bool PresentMessageBox(const MsgBoxDetailRequest& request) override;
  bool PresentOptionsBox(const OptionsBoxRequest& request) override;

 private:
  static LRESULT RecordingProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

  TestThread ui_{"HarnessUi", 0};
  TestThread worker_{"HarnessWorker", 1};
  HWND window_ = nullptr;
  mutable std::mutex mutex_;
  std::vector<int> answers_;
  std::vector<ShownBox> boxes_;
  std::vector<WindowMessage> messages_;
  std::function<void(const WindowMessage&)> observer_;
};

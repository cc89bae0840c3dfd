/*
 * Drives the update flow with two real threads and scripted answers. The constructor starts both
 * threads, then makes the window and installs the harness as presenter on the UI thread; tests
 * tick the worker and read what was recorded. Boxes, messages, answers and the observer are shared
 * between threads under mutex_.
 */
#include "tests/support/update_flow_harness.h"

#include <chrono>
#include <utility>

#include "base/thread_registry.h"
#include "launcher/data/launcher_data.h"
#include "launcher/update/download_manager.h"
#include "launcher/update/state.h"
#include "platform/win32/window_api.h"

namespace {

// A window procedure gets no this pointer, so RecordingProc finds the harness here.
UpdateFlowHarness* g_harness = nullptr;  // the one harness of the running test

constexpr wchar_t kWindowClass[] = L"UpdateFlowHarnessWindow";

}  // namespace

UpdateFlowHarness::UpdateFlowHarness() {
  g_harness = this;
  ui_.Start();
  worker_.Start();
  // Windows delivers a window's messages on the thread that created it, so creating it here makes
  // RecordingProc run on the UI thread.
  ui_.RunSync([this] {
    WNDCLASSEXW window_class{};
    window_class.cbSize = sizeof(window_class);
    window_class.lpfnWndProc = RecordingProc;
    window_class.lpszClassName = kWindowClass;
    RegisterClassExW(&window_class);
    window_ = CreateWindowExW(0, kWindowClass, nullptr, 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                              nullptr, nullptr);
    LauncherData::GetInstance().main_window = window_;
    SetMessageBoxPresenter(this);
  });
}

UpdateFlowHarness::~UpdateFlowHarness() {
  // Tasks already queued may still use the window or the presenter, so they run before either
  // goes.
  Settle();
  ui_.RunSync([this] {
    SetMessageBoxPresenter(nullptr);
    LauncherData::GetInstance().main_window = nullptr;
    DestroyWindow(window_);
    UnregisterClassW(kWindowClass, nullptr);
  });
  worker_.Stop();
  ui_.Stop();
  // Cleared once the UI thread has stopped, so RecordingProc cannot see it change midway.
  g_harness = nullptr;
}

void UpdateFlowHarness::OnWorker(const std::function<void()>& closure) {
  worker_.RunSync(closure);
}

void UpdateFlowHarness::Tick() {
  worker_.RunSync([] {
    LauncherData& data = LauncherData::GetInstance();
    if (data.current_state)
      data.current_state->Tick();
    if (data.predownload_state)
      data.predownload_state->Tick();
    DownloadManager::GetInstance().Tick();
    // Deleting last lets a state that was replaced during its own Tick return from that call
    // first.
    data.DeleteRetiredStates();
  });
  ui_.Flush();
}

bool UpdateFlowHarness::TickUntil(const std::function<bool()>& done) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < deadline) {
    Tick();
    bool reached = false;
    // The check may read launcher data that the worker changes, so it runs there too.
    worker_.RunSync([&] { reached = done(); });
    if (reached)
      return true;
  }
  return false;
}

bool UpdateFlowHarness::TickUntilState(int id) {
  return TickUntil([id] { return LauncherData::GetInstance().current_state_id == id; });
}

void UpdateFlowHarness::Settle() {
  // A task on one thread may post to the other, so one pass is not enough; a chain of hand-offs
  // longer than three rounds can still leave work queued.
  for (int round = 0; round < 3; ++round) {
    worker_.Flush();
    ui_.Flush();
  }
}

int UpdateFlowHarness::CurrentStateId() const {
  return LauncherData::GetInstance().current_state_id;
}

int UpdateFlowHarness::CurrentStateMode() const {
  return LauncherData::GetInstance().current_state_mode;
}

// Replaces whatever answers were left over; it does not append.
void UpdateFlowHarness::ScriptAnswers(std::vector<int> answers) {
  std::lock_guard<std::mutex> guard(mutex_);
  answers_ = std::move(answers);
}

std::vector<ShownBox> UpdateFlowHarness::Boxes() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return boxes_;
}

std::vector<WindowMessage> UpdateFlowHarness::Messages(UINT id) const {
  std::lock_guard<std::mutex> guard(mutex_);
  std::vector<WindowMessage> found;
  for (const WindowMessage& message : messages_) {
    if (message.message == id)
      found.push_back(message);
  }
  return found;
}

void UpdateFlowHarness::ObserveMessages(std::function<void(const WindowMessage&)> observer) {
  std::lock_guard<std::mutex> guard(mutex_);
  observer_ = std::move(observer);
}

// Leaves unused answers and the observer in place.
void UpdateFlowHarness::ClearRecords() {
  std::lock_guard<std::mutex> guard(mutex_);
  boxes_.clear();
  messages_.clear();
}

bool UpdateFlowHarness::PresentMessageBox(const MsgBoxDetailRequest& request) {
  int answer = 0;
  {
    std::lock_guard<std::mutex> guard(mutex_);
    boxes_.push_back(ShownBox{request.title_id, request.content_id, request.content_text,
                              request.detail_text, request.no_id, request.yes_id});
    if (!answers_.empty()) {
      answer = answers_.front();
      answers_.erase(answers_.begin());
    }
  }
  if (request.callback) {
    // The callback is copied because the request may be gone when the posted task runs.
    std::function<void(int)> callback = request.callback;
    ThreadRegistry::PostTask(kThreadUI, [callback, answer] { callback(answer); });
  }
  return true;
}

bool UpdateFlowHarness::PresentOptionsBox(const OptionsBoxRequest&) {
  return false;
}

LRESULT UpdateFlowHarness::RecordingProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (g_harness && message >= 2025) {
    std::function<void(const WindowMessage&)> observer;
    {
      std::lock_guard<std::mutex> guard(g_harness->mutex_);
      g_harness->messages_.push_back(WindowMessage{message, wparam, lparam});
      // Copied under the lock and called after its release, so that an observer may itself call
      // Messages or ClearRecords, which take the same non-recursive mutex.
      observer = g_harness->observer_;
    }
    if (observer)
      observer(WindowMessage{message, wparam, lparam});
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

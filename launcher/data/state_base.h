#pragma once

// The base of every step of the update flow. LauncherData owns the current state and the
// pre-download state, so the base sits here beside it; the update engine derives the steps. States
// live on the worker thread; each decides its successor itself and installs it with
// LauncherData::ChangeState.

#include <cstdint>
#include <functional>
#include <string>

#include "launcher/data/state_id.h"

class State {
 public:
  explicit State(int mode);
  State();  // game mode
  virtual ~State();

  virtual int GetId() const { return kStateBase; }
  virtual void Enter(State* previous) = 0;
  virtual void Tick() = 0;
  virtual void Leave(State* next) = 0;
  virtual void OnFileDone(int code, const std::string& url, const std::string& message);
  virtual void OnRequestDone(int code,
                             const std::string& url,
                             const char* data,
                             int length,
                             const std::string& message);
  virtual void OnProbeDone(int code,
                           const std::string& url,
                           bool exists,
                           const std::string& message);
  virtual void OnProgress(double bytes_per_second);

  static constexpr uint32_t kNoTickDue = UINT32_MAX;
  // Milliseconds from `now` (a ReducedTickCount reading) during which Tick has nothing to do, so
  // that the worker may sleep; kNoTickDue when only a posted task can give it work. The default,
  // 0, keeps the worker ticking at every interval.
  virtual uint32_t IdleMilliseconds(uint32_t now) const;

  // "patchs/<installed version>/name": patches are stored per source version.
  std::string BuildPatchUrl(const std::string& name) const;
  // Shows the error fields in the update-error box; callback gets 1 for btn_yes, 0 otherwise,
  // on the UI thread.
  void ShowErrorBox(const std::wstring& btn_no,
                    const std::wstring& btn_yes,
                    std::function<void(int)> callback);

  // Records the failure that the state's Tick acts on.
  virtual void Fail(int code, const std::string& text, const std::string& detail);

  const int mode;
  int result = 0;  // 0 pending, > 0 done, < 0 failed
  int error_code = 0;
  std::string error_text;
  std::string error_detail;
};

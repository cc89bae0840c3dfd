#pragma once

// Where the main machine rests after a failed game check, or while the disk-space box of a game
// update is open: one error box with a retry, then nothing until another check replaces it.
// Lives on the worker thread; the box's answer arrives on the UI thread.

#include <string>

#include "launcher/update/state.h"

class ExceptionState : public State {
 public:
  ExceptionState(int error_code,
                 const std::string& error_text,
                 const std::string& error_detail,
                 bool offer_retry);

  int GetId() const override { return kStateException; }
  void Enter(State* previous) override;
  void Tick() override {}
  // Only the box's answer, a posted task, moves it on.
  uint32_t IdleMilliseconds(uint32_t) const override { return kNoTickDue; }
  void Leave(State*) override {}

  const bool offer_retry;
};

// UI thread: 1 ("STRING_ERROR_RETRY") starts the whole game check again.
void OnRetryBoxAnswer(int answer);

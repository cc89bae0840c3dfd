#pragma once

// The idle state of the main machine: the player may start the game. Lives on the worker thread.

#include "launcher/update/state.h"

class EnterGameState : public State {
 public:
  EnterGameState();  // game mode
  ~EnterGameState() override;

  int GetId() const override { return kStateEnterGame; }
  void Enter(State* previous) override;
  void Tick() override;
  void Leave(State* next) override;
};

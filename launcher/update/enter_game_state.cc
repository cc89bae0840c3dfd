#include "launcher/update/enter_game_state.h"

EnterGameState::EnterGameState() : State() {}

EnterGameState::~EnterGameState() = default;

void EnterGameState::Enter(State*) {}

void EnterGameState::Tick() {}

void EnterGameState::Leave(State*) {}

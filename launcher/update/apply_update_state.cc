#include "launcher/update/apply_update_state.h"

ApplyUpdateState::ApplyUpdateState(int mode) : State(mode) {}

ApplyUpdateState::~ApplyUpdateState() = default;

void ApplyUpdateState::Enter(State*) {}

void ApplyUpdateState::Tick() {}

void ApplyUpdateState::Leave(State*) {}

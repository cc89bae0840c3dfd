#pragma once

// The player's game actions shared by the set-up page and the game button: the install road and
// the analytics each action reports. UI thread.

namespace launcher_windows {

enum class GameAction { kInstall, kPlay, kContinue, kUpdate };

// The disk check (which shows its own box when space is short), the game folder with its
// parents, then the game check. False when the space was too little and nothing started.
bool StartGameInstall(bool enter_game);
// The four analytics reports of the action, in their fixed order.
void TrackGameAction(GameAction action);

}  // namespace launcher_windows

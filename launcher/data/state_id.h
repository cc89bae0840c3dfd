#pragma once

// The numbers by which the UI and the download completions know a state and what it works on.

// What a state works on.
enum UpdateMode : int {
  kUpdateModeLauncher = 0,  // the launcher's own files in the launcher folder
  kUpdateModeGame = 1,      // the game installation in "gamePath"
};

// The ids by which the UI and the completions tell the states apart.
enum StateId : int {
  kStateBase = 0,
  kStatePrepare = 1,
  kStateRequestRemote = 2,
  kStateCheckVersion = 3,
  kStateRequestPatch = 4,
  kStateDownloadFiles = 5,
  kStateApplyUpdate = 6,
  kStateEnterGame = 7,
  kStateException = 8,
  kStatePreDownload = 9,
};

#pragma once

// Where a running pre-download is. LauncherData publishes it for the UI; the numbers are kept
// because they are what a phase has always been known by.

enum class PreDownloadPhase : int {
  kIdle = 0,         // none runs, or it has ended
  kAddresses = 1,    // asks the directory service for the pre-download servers
  kGate = 2,         // asks the gate for them when the directory had none
  kRemoteMap = 3,    // fetches the next version's map
  kPatchList = 4,    // fetches that version's patch list
  kDownloading = 5,  // probes the patch extension, then downloads into the store
  kConclude = 6,     // the store is complete or nothing had to be fetched
  kFailed = 7,       // ends with the error it recorded
};

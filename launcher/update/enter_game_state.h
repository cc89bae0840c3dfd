#pragma once

// The resting state of the main machine. On entry it offers the restart that installs a launcher
// update, or starts the game when the check was made to enter it; while current it tells the
// main window to reload its pages, re-runs the launcher check and polls for a pre-download of the
// next game version, each on its own timer. Lives on the worker thread.

#include <cstdint>
#include <string>
#include <vector>

#include "launcher/update/state.h"

// Shared by every EnterGameState: ReducedTickCount() values, 0 at program start.
extern uint32_t LastReloadTick;
extern uint32_t LastLauncherCheckTick;
extern uint32_t LastPollTick;

class EnterGameState : public State {
 public:
  EnterGameState();  // game mode
  ~EnterGameState() override;

  int GetId() const override { return kStateEnterGame; }
  void Enter(State* previous) override;
  void Tick() override;
  // Until the first of its timers (reload, launcher check, poll) is due; none while a queued
  // analytics post waits to be sent.
  uint32_t IdleMilliseconds(uint32_t now) const override;
  void Leave(State*) override {}
  void OnRequestDone(int code,
                     const std::string& url,
                     const char* data,
                     int length,
                     const std::string& message) override;

  uint32_t refresh_interval = 0;  // ms
  uint32_t update_interval = 0;   // ms
  uint32_t poll_interval = 0;     // ms
  int poll_phase = 0;             // 0: no poll runs
  std::vector<std::string> dlc_list;
  std::vector<std::string> predownload_cdn_list;

 private:
  bool OfferLauncherRestart();
  void StartGame();
  void Poll();
  void Request(int phase, const std::string& path, bool directory);
  void OnPollAddresses(const std::string& text);
  void OnPollGate(const std::string& text);
  void OnPollGameMap(const std::string& text);
  void OnPollPreDownloadMap(const std::string& text);
  void OnPollPatchList(const std::string& text);
  void ReportPreDownloadOffer();
};

// UI thread, from the restart box: closes the main window and starts the self-replacement once.
void RestartForLauncherUpdate();

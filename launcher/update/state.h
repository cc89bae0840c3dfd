#pragma once

// What the steps of the update flow share beside their base: the routing of the download manager's
// completions to the state that asked, the address builders, the patch extension, the choice of a
// patch or the whole file, and the reload of the resources. Worker thread.

#include <cstdint>
#include <string>

#include "launcher/data/state_base.h"
#include "launcher/versions/version_map.h"

namespace Json {
class Value;
}

// Completions of the main machine's requests, delivered to the current state only while it is
// the state that asked (user is the asker's id). Worker thread.
void OnStateFileDone(int user, int code, const std::string& url, const std::string& message);
void OnStateRequestDone(int user,
                        int code,
                        const std::string& url,
                        const char* data,
                        int length,
                        const std::string& message);
void OnStateProbeDone(int user,
                      int code,
                      const std::string& url,
                      bool exists,
                      const std::string& message);
void OnStateSpeed(int user, double speed);

std::string BuildGateUrl();
std::string BuildPreDownloadUrl();

// False: patch files end in ".patch"; true: ".qfdiff". Set by the probe of "TARN.exe.patch".
// Worker thread.
extern bool PatchExtensionFlag;
std::string PatchExtension();

// The patch list's entry for name when patches are in use (the gate allows them and the list has
// any); null when the whole file is what is fetched and installed.
const VersionFileEntry* ChosenPatch(const VersionMap& patches, const std::string& name);

// What is downloaded for a file of an update list: its patch when ChosenPatch has one, else the
// whole file.
struct DownloadSource {
  std::string file_name;  // name, or name with the patch extension
  std::string url_path;
  std::string md5;
  int64_t size = 0;
};
DownloadSource ChooseDownloadSource(const State& state,
                                    const std::string& name,
                                    const VersionFileEntry& entry,
                                    const VersionMap& patches);

// A JSON value's text as the JSON library writes a scalar; false for arrays and objects, which
// have none.
bool JsonScalarText(const Json::Value& value, std::string& text);

// Whether the download manager still has file transfers queued or running.
bool FileDownloadsRunning();

// The resources changed: they are reloaded on the UI thread, then the worker installs a new
// EnterGameState.
void ReloadResourcesThenEnterGame();
// The worker's half of that: installs a new EnterGameState.
void EnterGameAfterReload();

// Feeds fuzzed server answers to the update states' answer readers in both modes: the gate
// answer, the remote version map and the patch list. None may crash or throw, and a refused
// answer always leaves a failed result.

#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "launcher/data/launcher_data.h"
#include "launcher/update/prepare_state.h"
#include "launcher/update/request_patch_state.h"
#include "launcher/update/request_remote_state.h"

namespace {

std::string& FolderName() {
  static std::string folder;
  return folder;
}

void RemoveFolder() {
  std::error_code error;
  std::filesystem::remove_all(FolderName(), error);
}

// The readers write beside the working folder (response.txt, TransToGame, temporary maps).
void EnterScratchFolder() {
  if (!FolderName().empty())
    return;
  char name[] = "/tmp/fuzz_update_answers.XXXXXX";
  if (!mkdtemp(name) || chdir(name) != 0)
    abort();
  FolderName() = name;
  atexit(RemoveFolder);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  EnterScratchFolder();
  std::string answer(reinterpret_cast<const char*>(data), size);
  const char* bytes = answer.c_str();
  int length = static_cast<int>(answer.size());
  for (int mode : {kUpdateModeLauncher, kUpdateModeGame}) {
    PrepareState prepare(mode);
    prepare.remote_map_key = mode == kUpdateModeGame ? kRemoteGameVersion : kRemoteLauncherVersion;
    prepare.tmp_map_path = L".\\tmp_map.txt";
    prepare.OnRequestDone(0, "get/urls", bytes, length, "");
    if (prepare.result == 0)
      abort();

    RequestRemoteState remote(mode);
    remote.remote_map_key = prepare.remote_map_key;
    remote.tmp_map_path = L".\\tmp_map.txt";
    remote.OnRequestDone(0, "version_map.txt", bytes, length, "");
    if (remote.result < 0 && remote.error_text.empty())
      abort();

    RequestPatchState patch(mode);
    patch.patch_map_key = mode == kUpdateModeGame ? kGamePatchVersion : kLauncherPatchVersion;
    patch.OnRequestDone(0, "patch_list.txt", bytes, length, "");
    if (patch.result == 0)
      abort();
  }
  return 0;
}

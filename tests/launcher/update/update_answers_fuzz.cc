// Feeds fuzzed server answers to the update states' answer readers in both modes: the gate
// answer, the remote version map and the patch list. None may crash or throw, and a refused
// answer always leaves a failed result.

#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "launcher/data/launcher_data.h"
#include "launcher/update/prepare_state.h"
#include "launcher/update/request_patch_state.h"
#include "launcher/update/request_remote_state.h"

namespace {

const char* const kArtifactFlags[] = {"-artifact_prefix=", "-exact_artifact_path="};

std::string& FolderName() {
  static std::string folder;
  return folder;
}

void RemoveFolder() {
  std::error_code error;
  std::filesystem::remove_all(FolderName(), error);
}

const std::string& Folder() {
  if (FolderName().empty()) {
    char name[] = "/tmp/fuzz_update_answers.XXXXXX";
    if (!mkdtemp(name))
      abort();
    FolderName() = name;
    atexit(RemoveFolder);
  }
  return FolderName();
}

// The readers write beside the working folder (response.txt, TransToGame, temporary maps), so an
// input runs in the scratch folder. The fuzzer's own paths (seeds it reads one by one, new units)
// may be relative to where it was started, so the working folder is given back after each input.
class ScratchWorkingFolder {
 public:
  ScratchWorkingFolder() : previous_(std::filesystem::current_path()) {
    if (chdir(Folder().c_str()) != 0)
      abort();
  }
  ~ScratchWorkingFolder() {
    if (chdir(previous_.c_str()) != 0)
      abort();
  }

 private:
  std::filesystem::path previous_;
};

// A crash or timeout file is written while an input runs, in the scratch folder; a relative (or
// absent) artifact path is made to name the folder the fuzzer was started in instead.
std::string AnchoredArtifactFlag(const std::string& argument, const std::string& start) {
  for (const char* flag : kArtifactFlags) {
    std::string name(flag);
    if (argument.rfind(name, 0) == 0 && argument.compare(name.size(), 1, "/") != 0)
      return name + start + "/" + argument.substr(name.size());
  }
  return argument;
}

bool NamesArtifacts(const std::string& argument) {
  for (const char* flag : kArtifactFlags) {
    if (argument.rfind(flag, 0) == 0)
      return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  static std::vector<std::string> arguments;
  static std::vector<char*> pointers;
  std::string start = std::filesystem::current_path().string();
  bool named = false;
  for (int i = 0; i < *argc; ++i) {
    named = named || NamesArtifacts((*argv)[i]);
    arguments.push_back(i == 0 ? (*argv)[i] : AnchoredArtifactFlag((*argv)[i], start));
  }
  if (!named)
    arguments.push_back(std::string(kArtifactFlags[0]) + start + "/");
  for (std::string& argument : arguments)
    pointers.push_back(argument.data());
  pointers.push_back(nullptr);
  *argc = static_cast<int>(arguments.size());
  *argv = pointers.data();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ScratchWorkingFolder scratch;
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

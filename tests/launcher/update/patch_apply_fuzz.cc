// Applies fuzzed patches with both appliers: neither may crash, and they must agree on success
// and on the bytes they produce. The first byte picks whether the rest is a whole container
// (odd) or an old-file length, the old file and a payload to be wrapped in a container (even).

#include <stdlib.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "launcher/update/patch_in_memory.h"
#include "launcher/update/patch_streamed.h"

namespace {

// The files an input uses. rmdir needs an empty folder, so a file missing from this list would
// leave the folder behind.
const char* const kFiles[] = {"/old", "/p.patch", "/s", "/m"};

std::string& FolderName() {
  static std::string folder;
  return folder;
}

void RemoveFolder() {
  for (const char* file : kFiles)
    unlink((FolderName() + file).c_str());
  rmdir(FolderName().c_str());
}

const std::string& Folder() {
  if (FolderName().empty()) {
    char name[] = "/tmp/fuzz_patch_apply.XXXXXX";
    if (!mkdtemp(name))
      abort();
    FolderName() = name;
    // The static in FolderName was built before this registration, so it is destroyed only after
    // RemoveFolder has used it.
    atexit(RemoveFolder);
  }
  return FolderName();
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), bytes.size());
}

std::string ReadBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Writes the payload size and the compressed size, each as four bytes with the lowest first (300
// gives 2C 01 00 00), then the zlib stream. compress2 takes room as the capacity and leaves the
// real length in it.
std::string Container(const std::string& payload) {
  uLongf room = compressBound(payload.size());
  std::string stream(room, '\0');
  compress2(reinterpret_cast<Bytef*>(stream.data()), &room,
            reinterpret_cast<const Bytef*>(payload.data()), payload.size(), 1);
  stream.resize(room);
  std::string container;
  for (uint32_t size : {static_cast<uint32_t>(payload.size()), static_cast<uint32_t>(room)}) {
    for (int i = 0; i < 4; ++i)
      container.push_back(static_cast<char>(size >> (8 * i)));
  }
  return container + stream;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = std::freopen("/dev/null", "w", stdout) != nullptr;
  (void)quiet;
  // One byte for the choice and two for the length: with fewer, input.size() - 2 below would wrap
  // around.
  if (size < 3)
    return 0;
  std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::string old_bytes;
  std::string container;
  if (data[0] & 1) {
    // The old file stays empty on this branch.
    container = input;
  } else {
    // Held to 4095 and to the bytes that are left: 05 10 reads as 4101, and 4101 % 4096 gives 5.
    size_t old_size = std::min<size_t>((data[1] | data[2] << 8) % 4096, input.size() - 2);
    old_bytes = input.substr(2, old_size);
    container = Container(input.substr(2 + old_size));
  }
  const std::string& folder = Folder();
  WriteBytes(folder + "/old", old_bytes);
  WriteBytes(folder + "/p.patch", container);
  // An output left by an earlier input would pass for this one's in the checks below.
  unlink((folder + "/s").c_str());
  unlink((folder + "/m").c_str());
  int word = 0;
  int streamed = PatchFileStreamed(folder + "/old", folder + "/s", folder + "/p.patch", word);
  int in_memory = PatchFileInMemory(folder + "/old", folder + "/m", folder + "/p.patch");
  // Success alone is compared, since the two number their failures differently.
  if ((streamed == 0) != (in_memory == 0))
    abort();
  if (streamed == 0 && ReadBytes(folder + "/s") != ReadBytes(folder + "/m"))
    abort();
  if (streamed != 0 && access((folder + "/s").c_str(), F_OK) == 0)
    abort();
  if (ReadBytes(folder + "/old") != old_bytes)
    abort();
  return 0;
}

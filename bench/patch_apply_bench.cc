// Patch application figures; scripts/bench_patch.sh runs it beside cp on the same files.
//   bench_patch_apply make SIZE OLD NEW SEED   writes a random old file and a modified copy
//   bench_patch_apply streamed OLD PATCH OUT [MD5]   applies with the streamed applier
//   bench_patch_apply memory OLD PATCH OUT [MD5]     applies with the in-memory applier
//   bench_patch_apply inflate PATCH                  only reads and inflates the container
// With MD5 the output is checked against it before it is put in place.
// Each apply prints its time, throughput over the new file and the process's peak memory.

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "launcher/files/file_md5.h"
#include "launcher/update/patch_file.h"
#include "launcher/update/patch_in_memory.h"
#include "launcher/update/patch_streamed.h"
#include "platform/win32/file_api.h"
#include "platform/win32/handle.h"

namespace {

bool WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

// Changed bytes here and there, and inserted and removed runs, as a game update does.
int Make(long long size, const std::string& old_path, const std::string& new_path, uint64_t seed) {
  std::mt19937_64 random(seed);
  std::string bytes(static_cast<size_t>(size), '\0');
  for (size_t i = 0; i + 8 <= bytes.size(); i += 8) {
    uint64_t word = random();
    std::memcpy(bytes.data() + i, &word, 8);
  }
  if (!WriteBytes(old_path, bytes))
    return 1;
  for (int i = 0; i < 20000; ++i)
    bytes[random() % bytes.size()] ^= static_cast<char>(1 + random() % 255);
  for (int i = 0; i < 200; ++i) {
    std::string run(1 + random() % 4096, '\0');
    for (char& byte : run)
      byte = static_cast<char>(random());
    bytes.insert(random() % bytes.size(), run);
    bytes.erase(random() % bytes.size(), 1 + random() % 4096);
  }
  return WriteBytes(new_path, bytes) ? 0 : 1;
}

int Apply(const std::string& mode,
          const std::string& old_path,
          const std::string& patch_path,
          const std::string& out_path,
          const std::string& md5) {
  auto start = std::chrono::steady_clock::now();
  int error = 0;
  int result = mode == "streamed" ? PatchFileStreamed(old_path, out_path, patch_path, error, md5)
                                  : PatchFileInMemory(old_path, out_path, patch_path, md5);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (result != 0) {
    std::fprintf(stderr, "%s apply failed: %d (%d)\n", mode.c_str(), result, error);
    return 1;
  }
  std::string digest;
  int64_t size = 0;
  FileMd5Equals(out_path, "", digest, size);
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("%s%s: %.3f s, %.1f MiB/s, peak memory %.1f MiB, output md5 %s\n", mode.c_str(),
              md5.empty() ? "" : " with digest check", seconds, size / seconds / (1 << 20),
              usage.ru_maxrss / 1024.0, digest.c_str());
  return 0;
}

// The part of every application that no applier can avoid: inflating the payload.
int Inflate(const std::string& patch_path) {
  auto start = std::chrono::steady_clock::now();
  HANDLE file =
      CreateFileA(patch_path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  std::unique_ptr<uint8_t[]> payload;
  int64_t length = 0;
  int result = ReadPatchFile(file, payload, length);
  CloseHandle(file);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (result != 1) {
    std::fprintf(stderr, "cannot read the patch: %d\n", result);
    return 1;
  }
  std::printf("inflate only: %.3f s, %.1f MiB/s of payload\n", seconds,
              length / seconds / (1 << 20));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "make" && argc == 6)
    return Make(std::atoll(argv[2]), argv[3], argv[4], std::strtoull(argv[5], nullptr, 10));
  if (mode == "inflate" && argc == 3)
    return Inflate(argv[2]);
  if ((mode == "streamed" || mode == "memory") && (argc == 5 || argc == 6))
    return Apply(mode, argv[2], argv[3], argv[4], argc == 6 ? argv[5] : "");
  std::fprintf(stderr,
               "usage: bench_patch_apply make SIZE OLD NEW SEED\n"
               "       bench_patch_apply streamed|memory OLD PATCH OUT [MD5]\n"
               "       bench_patch_apply inflate PATCH\n");
  return 2;
}

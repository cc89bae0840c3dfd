// Hostile resume files: whatever they hold, the ranges taken from them lie inside the file.

#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "launcher/update/resume_info.h"

namespace {

// mkdtemp replaces the X's in place, so this must be a writable array; RemoveFolder then reads the
// final name from it.
char folder[] = "/tmp/resume_info_fuzzXXXXXX";

void RemoveFolder() {
  std::string path = std::string(folder) + "/data.bin";
  unlink(path.c_str());
  // rmdir removes only an empty folder, so the files go first.
  unlink(ResumeInfoPath(path).c_str());
  rmdir(folder);
}

const std::string& LocalPath() {
  // Runs once per process, so all inputs share one folder and overwrite the same resume file.
  static const std::string path = [] {
    if (!mkdtemp(folder))
      abort();
    atexit(RemoveFolder);
    return std::string(folder) + "/data.bin";
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const int64_t file_size = 100000;
  const std::string md5 = "0123456789abcdef0123456789abcdef";
  FILE* file = fopen(ResumeInfoPath(LocalPath()).c_str(), "wb");
  if (!file)
    return 0;
  fwrite(data, 1, size, file);
  fclose(file);
  std::vector<ChunkRange> ranges;
  if (!LoadResumeInfo(LocalPath(), md5, file_size, ranges))
    return 0;
  for (const ChunkRange& range : ranges) {
    // The end is inclusive: with 100000 bytes the last valid end is 99999.
    if (range.begin < 0 || range.end >= file_size || range.begin > range.end || range.index < 0)
      abort();
  }
  return 0;
}

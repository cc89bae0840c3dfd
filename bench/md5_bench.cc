// Digests one file through Md5OfStream and prints the throughput; scripts/bench_md5.sh runs it
// beside md5sum on the same file.

#include <chrono>
#include <cstdio>
#include <string>

#include "launcher/files/file_md5.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: bench_md5 FILE\n");
    return 2;
  }
  auto start = std::chrono::steady_clock::now();
  std::string digest;
  int64_t size = 0;
  FileMd5Equals(argv[1], "", digest, size);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (digest.empty()) {
    std::fprintf(stderr, "bench_md5: cannot read %s\n", argv[1]);
    return 1;
  }
  std::printf("%s %lld bytes %.3f s %.1f MiB/s\n", digest.c_str(), static_cast<long long>(size),
              seconds, size / seconds / (1 << 20));
  return 0;
}

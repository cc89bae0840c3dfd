// Downloads every file of a list through the download manager, over the mirrors given, and
// drives it as the worker thread does, and prints the wall time and the process's peak resident
// memory.
//
//   bench_download LIST OUT_DIR MIRROR_URL...
//
// LIST holds one file a line: "name md5 size". Exits 1 when any file fails.

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "launcher/update/download_manager.h"

namespace {

int reported = 0;
int failed = 0;

void OnDone(int, int code, const std::string& url_path, const std::string& message) {
  ++reported;
  if (code == 0)
    return;
  ++failed;
  std::fprintf(stderr, "%s: %d %s\n", url_path.c_str(), code, message.c_str());
}

struct Entry {
  std::string name;
  std::string md5;
  int64_t size = 0;
};

std::vector<Entry> ReadList(const char* path) {
  std::vector<Entry> entries;
  std::ifstream input(path);
  std::string line;
  while (std::getline(input, line)) {
    std::istringstream fields(line);
    Entry entry;
    if (fields >> entry.name >> entry.md5 >> entry.size)
      entries.push_back(entry);
  }
  return entries;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: bench_download LIST OUT_DIR MIRROR_URL...\n");
    return 2;
  }
  std::vector<Entry> entries = ReadList(argv[1]);
  std::string out = argv[2];
  DownloadManager& manager = DownloadManager::GetInstance();
  manager.post_to_main_window = [](UINT, WPARAM, LPARAM) {};
  manager.Init();
  for (int i = 3; i < argc; ++i)
    manager.current_servers.push_back(argv[i]);

  auto start = std::chrono::steady_clock::now();
  for (const Entry& entry : entries) {
    manager.total_bytes += entry.size;
    manager.DownloadFile(entry.name, out + "/" + entry.name, entry.md5, entry.size, OnDone, nullptr,
                         0, 0, 0);
  }
  // As the worker thread drives it: one Tick every 2 ms.
  while (reported < static_cast<int>(entries.size())) {
    auto tick_start = std::chrono::steady_clock::now();
    manager.Tick();
    std::this_thread::sleep_until(tick_start + std::chrono::microseconds(2000));
  }
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  manager.Stop();

  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("seconds %.3f\npeak_rss_kib %ld\nfiles %zu\nfailed %d\n", seconds, usage.ru_maxrss,
              entries.size(), failed);
  return failed == 0 ? 0 : 1;
}

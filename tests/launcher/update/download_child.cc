// A download in a process of its own, for the test that kills it half way: it downloads one file
// in the launcher folder given and prints "ready" once a chunk is recorded complete and every
// other chunk has recorded progress, then "done <code>" at the end.
// Arguments: launcher folder, base URL, name, md5, size, and "watch" to print "ready".

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "launcher/update/download_manager.h"

namespace {

int result_code = 1;
bool reported = false;

void OnDone(int, int code, const std::string&, const std::string&) {
  result_code = code;
  reported = true;
}

// A chunk is recorded complete and every other one has recorded progress.
bool ProgressRecorded(DownloadManager& manager, const std::string& path) {
  auto found = manager.file_chunks.find(path);
  if (found == manager.file_chunks.end() || found->second->size() < 2)
    return false;
  bool one_complete = false;
  for (const ChunkRange& range : *found->second) {
    if (range.begin > range.end) {
      one_complete = true;
      continue;
    }
    if (range.begin <= range.index * kChunkSize)
      return false;
  }
  return one_complete;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 6 || chdir(argv[1]) != 0)
    return 2;
  std::string name = argv[3];
  bool watch = argc > 6 && std::string(argv[6]) == "watch";
  DownloadManager& manager = DownloadManager::GetInstance();
  manager.post_to_main_window = [](UINT, WPARAM, LPARAM) {};
  manager.Init();
  manager.current_servers = {argv[2]};
  manager.DownloadFile(name, name, argv[4], std::atoll(argv[5]), OnDone, nullptr, 1, 0, 0);
  bool ready_sent = false;
  while (!reported) {
    manager.Tick();
    if (watch && !ready_sent && ProgressRecorded(manager, name)) {
      std::printf("ready\n");
      std::fflush(stdout);
      ready_sent = true;
    }
  }
  std::printf("done %d\n", result_code);
  std::fflush(stdout);
  manager.Stop();
  return 0;
}

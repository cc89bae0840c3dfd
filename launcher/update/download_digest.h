#pragma once

// Digests files while they download, on a helper thread of its own: a file's digest follows the
// part of the file written from its start, read back while it is still in the page cache, so a
// finished file needs no second read and the digest does not hold up the transfers. Owned by the
// download manager; every method runs on the worker thread.

#include <condition_variable>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class DownloadDigest {
 public:
  struct Job;

  DownloadDigest();
  ~DownloadDigest();
  DownloadDigest(const DownloadDigest&) = delete;
  DownloadDigest& operator=(const DownloadDigest&) = delete;

  std::shared_ptr<Job> Begin(const std::string& path);
  // Everything below length is written and no longer changes.
  void Advance(Job& job, int64_t length);
  // Every byte is written: waits until the file is digested to its end on disk. False when the
  // helper could not read it; the caller then digests the file itself.
  bool Finish(Job& job, std::string& digest);
  void Drop(Job& job);
  // Until the helper has digested everything it was given (for tests).
  void WaitUntilIdle();
  void Stop();

 private:
  void Run();
  std::shared_ptr<Job> NextJob();
  void DigestUpTo(Job& job, int64_t length, bool to_end, std::vector<uint8_t>& buffer);

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable finished_;
  std::list<std::shared_ptr<Job>> jobs_;
  std::thread thread_;
  bool stopping_ = false;
};

/*
 * Computes MD5 digests on a helper thread while the files are still being written. Begin queues a
 * job and starts the thread if needed, Advance raises the length that may be read, and Finish
 * waits for the digest. Run takes one job at a time, reads a slice of it without the lock and
 * publishes the outcome under the lock. One mutex guards the job list and the shared part of each
 * job, while the file handle and the MD5 context belong to the helper as long as it runs.
 */
#include "launcher/update/download_digest.h"

#include <algorithm>
#include <vector>

#include "launcher/files/file_md5.h"
#include "platform/win32/file_api.h"
#include "platform/win32/handle.h"

namespace {

constexpr size_t kReadBlock = 128 * 1024;
// A file being finished waits for no more than this much of another file's digest.
constexpr int64_t kDigestSlice = 8 * 1024 * 1024;

}  // namespace

// Held by shared pointers, so a job taken off the list lives on while the caller or the helper
// still uses it.
struct DownloadDigest::Job {
  std::string path;

  // Guarded by the digest's mutex.
  int64_t ready = 0;
  bool finishing = false;
  bool dropped = false;
  bool failed = false;
  bool done = false;
  // A guarded copy of digested, so that HasWork can be asked under the lock while the helper is
  // changing the original.
  int64_t consumed = 0;  // what the helper had digested when it last took the lock

  // The helper thread's own; the worker reads digest once done is set.
  int64_t digested = 0;
  bool read_failed = false;
  Md5Context context;
  HANDLE file = nullptr;
  std::string digest;

  // A dropped job counts as work even after a failure, because the helper still has to close its
  // file and take it off the list. Finishing counts with no new bytes, so an empty file gets its
  // digest too.
  bool HasWork() const { return dropped || (!failed && !done && (ready > consumed || finishing)); }
  void CloseFile() {
    if (!file)
      return;
    CloseHandle(file);
    file = nullptr;
  }
};

DownloadDigest::DownloadDigest() = default;

DownloadDigest::~DownloadDigest() {
  // Destroying a thread object that is still joinable would end the process.
  Stop();
}

std::shared_ptr<DownloadDigest::Job> DownloadDigest::Begin(const std::string& path) {
  auto job = std::make_shared<Job>();
  job->path = path;
  std::lock_guard<std::mutex> guard(mutex_);
  // Started with the first job, and again by the first one after a Stop.
  if (!thread_.joinable())
    thread_ = std::thread(&DownloadDigest::Run, this);
  jobs_.push_back(job);
  return job;
}

void DownloadDigest::Advance(Job& job, int64_t length) {
  std::lock_guard<std::mutex> guard(mutex_);
  // The length can only grow; a repeated or smaller value does not wake the helper.
  if (length <= job.ready)
    return;
  job.ready = length;
  wake_.notify_one();
}

bool DownloadDigest::Finish(Job& job, std::string& digest) {
  std::unique_lock<std::mutex> lock(mutex_);
  job.finishing = true;
  wake_.notify_one();
  // Without a helper nobody would ever set done or failed, so that case ends the wait as well.
  finished_.wait(lock, [&] { return job.done || job.failed || !thread_.joinable(); });
  jobs_.remove_if([&](const std::shared_ptr<Job>& held) { return held.get() == &job; });
  if (!job.done)
    return false;
  digest = job.digest;
  return true;
}

void DownloadDigest::WaitUntilIdle() {
  std::unique_lock<std::mutex> lock(mutex_);
  finished_.wait(lock, [&] {
    return !thread_.joinable() ||
           std::none_of(jobs_.begin(), jobs_.end(),
                        [](const std::shared_ptr<Job>& job) { return job->HasWork(); });
  });
}

void DownloadDigest::Drop(Job& job) {
  std::lock_guard<std::mutex> guard(mutex_);
  // Only marked here: the helper may be reading the file at this moment and closes it itself.
  job.dropped = true;
  wake_.notify_one();
}

void DownloadDigest::Stop() {
  {
    std::lock_guard<std::mutex> guard(mutex_);
    if (!thread_.joinable())
      return;
    // Set under the mutex, so the change cannot fall between the helper's test and its sleep and
    // be missed.
    stopping_ = true;
  }
  wake_.notify_one();
  // Joined without the lock, which the helper needs in order to wake and leave.
  thread_.join();
  std::lock_guard<std::mutex> guard(mutex_);
  // The helper is gone, so its handles may now be closed from this thread.
  for (auto& job : jobs_)
    job->CloseFile();
  jobs_.clear();
  stopping_ = false;
}

// Files being finished come first: the worker waits for them.
std::shared_ptr<DownloadDigest::Job> DownloadDigest::NextJob() {
  std::shared_ptr<Job> next;
  for (auto& job : jobs_) {
    if (!job->HasWork())
      continue;
    if (job->finishing || job->dropped)
      return job;
    if (!next)
      next = job;
  }
  return next;
}

void DownloadDigest::Run() {
  std::vector<uint8_t> buffer(kReadBlock);
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    std::shared_ptr<Job> job;
    wake_.wait(lock, [&] { return stopping_ || (job = NextJob()) != nullptr; });
    if (stopping_)
      return;
    // Taken off and put back at the end, so that downloading files take turns; a dropped job is
    // not put back.
    jobs_.remove(job);
    if (job->dropped) {
      lock.unlock();
      job->CloseFile();
      lock.lock();
      continue;
    }
    jobs_.push_back(job);
    // Remembered for the whole pass: if Finish comes during it, this pass may have stopped short,
    // and done is left to the next one.
    bool to_end = job->finishing;
    // With 20 MiB ready and nothing digested, passes end at 8, 16 and 20 MiB; a file being
    // finished is read through in one pass.
    int64_t length = to_end ? job->ready : std::min(job->ready, job->digested + kDigestSlice);
    // Reading runs without the lock, so the worker can report progress meanwhile.
    lock.unlock();
    DigestUpTo(*job, length, to_end, buffer);
    lock.lock();
    job->consumed = job->digested;
    job->failed = job->read_failed;
    if (to_end && !job->failed)
      job->done = true;
    finished_.notify_all();
  }
}

// Reads on from what is digested: to length, or, once every byte is written, to the end of the
// file as it is on disk, so that anything past the expected size still counts.
void DownloadDigest::DigestUpTo(Job& job,
                                int64_t length,
                                bool to_end,
                                std::vector<uint8_t>& buffer) {
  if (!job.file) {
    // Full sharing lets the download keep writing, renaming or deleting the file while it is open
    // here.
    job.file = CreateFileA(job.path.c_str(), GENERIC_READ,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (job.file == INVALID_HANDLE_VALUE) {
      job.file = nullptr;
      job.read_failed = true;
      return;
    }
  }
  LARGE_INTEGER offset{};
  offset.QuadPart = job.digested;
  if (!SetFilePointerEx(job.file, offset, nullptr, FILE_BEGIN)) {
    job.read_failed = true;
    job.CloseFile();
    return;
  }
  while (to_end || job.digested < length) {
    // Below length the reads stop exactly there. Past it, which happens only with to_end, full
    // blocks are asked for until a read returns 0: 300 KiB is read as 128, 128 and 44, then one
    // empty read ends the loop.
    int64_t left =
        job.digested < length ? length - job.digested : static_cast<int64_t>(buffer.size());
    DWORD want = static_cast<DWORD>(std::min<int64_t>(left, static_cast<int64_t>(buffer.size())));
    DWORD read = 0;
    if (!ReadFile(job.file, buffer.data(), want, &read, nullptr) ||
        (read == 0 && job.digested < length)) {
      // Shorter than what was written: the file changed under the download.
      job.read_failed = true;
      job.CloseFile();
      return;
    }
    if (read == 0)
      break;
    job.context.Update(buffer.data(), read);
    job.digested += read;
  }
  // Handle and context stay as they are, and the next pass goes on from digested.
  if (!to_end)
    return;
  job.CloseFile();
  job.context.Final();
  job.digest = job.context.HexDigest();
}

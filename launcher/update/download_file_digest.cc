// The download manager's digests of files while their chunks arrive.

#include "base/thread_check.h"
#include "base/thread_registry.h"
#include "launcher/files/file_md5.h"
#include "launcher/update/download_manager.h"

// Each call raises digest_generation_ and stamps the file and its tasks with the same number, so a
// task left over from an earlier attempt at the same path no longer moves this digest.
// AdvanceFileDigest takes 0 as a task that follows no digest. DownloadFile drops the old entry
// first, because try_emplace would keep it with its old prefix.
void DownloadManager::BeginFileDigest(const std::string& local_path,
                                      int64_t size,
                                      const std::vector<DownloadTask*>& tasks) {
  FileDigest& file =
      file_digests_.try_emplace(local_path, FileDigest{0, WrittenPrefix(size), {}}).first->second;
  file.generation = ++digest_generation_;
  for (DownloadTask* task : tasks) {
    task->digest_generation = file.generation;
    file.written.Open(task->index, task->pos);
  }
  file.job = digest_.Begin(local_path);
  // A resumed file has its finished part on disk already.
  digest_.Advance(*file.job, file.written.Length());
}

void DownloadManager::DropFileDigest(const std::string& local_path) {
  auto found = file_digests_.find(local_path);
  if (found == file_digests_.end())
    return;
  digest_.Drop(*found->second.job);
  file_digests_.erase(found);
}

void DownloadManager::DropFileDigests() {
  for (auto& [path, file] : file_digests_)
    digest_.Drop(*file.job);
  file_digests_.clear();
}

// OnTaskData calls this after a write has moved pos, so the length handed on follows bytes already
// written to the file.
void DownloadManager::AdvanceFileDigest(DownloadTask* task) {
  if (task->digest_generation == 0)
    return;
  auto found = file_digests_.find(task->local_path);
  if (found == file_digests_.end() || found->second.generation != task->digest_generation)
    return;
  FileDigest& file = found->second;
  if (task->IsComplete())
    file.written.Close(task->index);
  else
    file.written.Open(task->index, task->pos);
  digest_.Advance(*file.job, file.written.Length());
}

std::string DownloadManager::FinishFileDigest(const std::string& local_path) {
  DCHECK_CURRENTLY_ON(kThreadMisc);
  std::string digest;
  auto found = file_digests_.find(local_path);
  if (found != file_digests_.end()) {
    // The entry leaves the map before Finish runs. A job that gives no digest is dropped below,
    // and the digest then comes from going through the whole file again.
    FileDigest file = std::move(found->second);
    file_digests_.erase(found);
    // Only a file whose every byte was written by the tasks it followed can trust its digest.
    if (file.written.Complete() && digest_.Finish(*file.job, digest))
      return digest;
    digest_.Drop(*file.job);
  }
  int64_t size = 0;
  FileMd5Equals(local_path, "", digest, size);
  return digest;
}

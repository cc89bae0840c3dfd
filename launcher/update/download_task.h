#pragma once

// One byte-range transfer of one file, and the pending ranges of a file. Tasks live on the
// worker thread; `lock` guards the pending range while the resume file is rewritten.

#include <cstdint>
#include <mutex>
#include <string>

#include "platform/win32/windows_types.h"

typedef void CURL;

// The caller's value comes back as the first argument; it is the only context a callback gets.
using FileDoneCallback = void (*)(int user,
                                  int code,
                                  const std::string& url_path,
                                  const std::string& message);
using SpeedCallback = void (*)(int user, double bytes_per_second);
// data is valid only during the call and is followed by a zero byte.
using MemoryDoneCallback = void (*)(int user,
                                    int code,
                                    const std::string& url,
                                    const char* data,
                                    int length,
                                    const std::string& message);
using ProbeDoneCallback =
    void (*)(int user, int code, const std::string& url, bool exists, const std::string& message);

// A pending chunk: begin is the next offset to write, end the last offset, inclusive.
struct ChunkRange {
  int index = 0;
  int64_t begin = 0;
  int64_t end = 0;
};

struct DownloadTask {
  std::string url_path;
  std::string local_path;
  std::string md5;
  CURL* easy = nullptr;
  HANDLE file = nullptr;
  int retry = 0;
  int mirror = 0;
  int user = 0;
  uint32_t last_flush_tick = 0;
  int index = 0;
  int64_t pos = 0;
  int64_t end = 0;  // inclusive; the chunk is complete when pos > end
  int64_t size = 0;
  char error_buffer[256] = {};
  std::recursive_mutex lock;
  FileDoneCallback done_callback = nullptr;
  SpeedCallback speed_callback = nullptr;

  // Where the answer's body starts in the file, learnt from its first bytes: the range asked for
  // on 206, the file's start on a 200 that ignored the range. -1 until the answer is known.
  int64_t body_pos = -1;
  // An answer of another status carries no file data; it is read and dropped.
  bool discard_body = false;
  // Which digest of its file the task's writes advance; 0 for none.
  uint64_t digest_generation = 0;

  bool IsComplete() const { return pos > end; }
};

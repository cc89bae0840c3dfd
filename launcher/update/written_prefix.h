#pragma once

// How much of a file being downloaded is on disk from its start: everything below the lowest
// offset that a chunk still has to write. Chunks absent from it (finished before a restart) count
// as written. Worker thread.

#include <cstdint>
#include <map>

class WrittenPrefix {
 public:
  explicit WrittenPrefix(int64_t size) : size_(size) {}

  // The chunk still has to write from pos on.
  void Open(int index, int64_t pos) { open_[index] = pos; }
  // The chunk has written all of its range.
  void Close(int index) { open_.erase(index); }

  int64_t Length() const {
    int64_t length = size_;
    for (const auto& [index, pos] : open_) {
      if (pos < length)
        length = pos;
    }
    return length;
  }
  bool Complete() const { return open_.empty(); }

 private:
  int64_t size_;
  std::map<int, int64_t> open_;
};

#pragma once

// Finds where a stretch of a new file also occurs in the old file: every kStride-th window of
// kWindow old bytes is indexed by a hash, so any exact match of kWindow + kStride - 1 bytes or
// more is found. Built once per old file; used on one thread.

#include <cstdint>
#include <string_view>
#include <vector>

class MatchFinder {
 public:
  static constexpr int64_t kWindow = 16;
  static constexpr int64_t kStride = 8;

  explicit MatchFinder(std::string_view old_bytes);

  // An old position whose kWindow bytes equal target's at position at, or -1.
  int64_t Find(std::string_view target, int64_t at) const;

 private:
  uint64_t Slot(const char* window) const;

  std::string_view old_;
  std::vector<uint32_t> table_;  // old position + 1, 0 for an empty slot
  int shift_ = 0;
};

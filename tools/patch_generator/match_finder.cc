/*
 * Indexes an old file by hash so that a window of new bytes can be looked up in it. The
 * constructor keeps one position per slot, and Find compares the actual bytes because different
 * windows can share a slot. The old bytes are only viewed, so they must outlive the finder.
 */
#include "tools/patch_generator/match_finder.h"

#include <cstring>

namespace {

uint64_t Load64(const char* bytes) {
  uint64_t value = 0;
  std::memcpy(&value, bytes, sizeof(value));
  return value;
}

}  // namespace

MatchFinder::MatchFinder(std::string_view old_bytes) : old_(old_bytes) {
  int64_t windows = static_cast<int64_t>(old_.size()) / kStride + 1;
  int bits = 10;
  while ((int64_t{1} << bits) < windows && bits < 30)
    ++bits;
  // Slot keeps the top bits of a 64-bit hash: 1 MiB of old bytes counts as 131073 windows, which
  // takes 18 bits and a shift of 46.
  shift_ = 64 - bits;
  table_.assign(size_t{1} << bits, 0);
  // Later windows win, so that runs of repeated bytes point to their last copy; either is fine.
  for (int64_t at = 0; at + kWindow <= static_cast<int64_t>(old_.size()); at += kStride)
    table_[Slot(old_.data() + at)] = static_cast<uint32_t>(at + 1);
}

int64_t MatchFinder::Find(std::string_view target, int64_t at) const {
  if (at + kWindow > static_cast<int64_t>(target.size()))
    return -1;
  uint32_t entry = table_[Slot(target.data() + at)];
  if (entry == 0)
    return -1;
  int64_t old_position = entry - 1;
  if (std::memcmp(old_.data() + old_position, target.data() + at, kWindow) != 0)
    return -1;
  return old_position;
}

uint64_t MatchFinder::Slot(const char* window) const {
  uint64_t hash = Load64(window) * 0x9E3779B97F4A7C15ull;
  hash ^= Load64(window + 8) * 0xC2B2AE3D27D4EB4Full;
  hash ^= hash >> 29;
  return (hash * 0x165667B19E3779F9ull) >> shift_;
}

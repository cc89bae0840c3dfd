#pragma once

// Inflates a patch container's zlib stream from its start, one piece at a time, so that a payload
// of any size passes through a few small buffers. The stream comes from memory or from the patch
// file; a file-backed inflater reads at its own offset, so several of them can share one handle
// and read different blocks side by side. ISA-L does the work; zlib is kept only for a stream that
// ISA-L cannot read. Lives on the thread that applies the patch.

#include <cstdint>
#include <memory>

#include "platform/win32/windows_types.h"

struct inflate_state;
struct z_stream_s;

class PatchInflater {
 public:
  PatchInflater(const uint8_t* stream, int64_t stream_size);
  PatchInflater(HANDLE file, int64_t stream_offset, int64_t stream_size);
  ~PatchInflater();
  PatchInflater(const PatchInflater&) = delete;
  PatchInflater& operator=(const PatchInflater&) = delete;

  // Exactly count bytes into out; false when the stream is corrupt, cannot be read or ends
  // first. A failed inflater stays failed.
  bool Read(uint8_t* out, int64_t count);
  // As Read, dropping the bytes.
  bool Skip(int64_t count);
  // True when the stream ends exactly here, its checksum included.
  bool EndsHere();

  // Bytes handed out or skipped so far.
  int64_t position() const { return position_; }
  bool failed() const { return failed_; }

 private:
  enum class Outcome { kMore, kEnd, kBroken };

  Outcome Inflate(uint8_t* out, uint32_t count, uint32_t& produced);
  Outcome InflateWithIsal(uint8_t* out, uint32_t count, uint32_t& produced);
  Outcome InflateWithZlib(uint8_t* out, uint32_t count, uint32_t& produced);
  // Next compressed bytes into next_in_ / available_in_; false when none are left or a read
  // fails.
  bool Refill();
  // Starts over with zlib and skips back to position_; false when zlib cannot get there either.
  bool SwitchToZlib();
  bool Fail();

  const uint8_t* memory_ = nullptr;
  HANDLE file_ = nullptr;
  int64_t stream_offset_ = 0;
  int64_t stream_size_ = 0;
  int64_t consumed_ = 0;
  std::unique_ptr<uint8_t[]> input_;
  const uint8_t* next_in_ = nullptr;
  uint32_t available_in_ = 0;
  std::unique_ptr<inflate_state> isal_;
  std::unique_ptr<z_stream_s> zlib_;
  std::unique_ptr<uint8_t[]> scratch_;
  int64_t position_ = 0;
  bool ended_ = false;
  bool failed_ = false;
};

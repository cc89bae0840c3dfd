#pragma once

// A patch file's payload read in place: the container's sizes are checked when it is opened,
// and its stream is inflated by as many inflaters as there are blocks read side by side, none of
// which ever holds more than a few small buffers. Whether the stream is sound is known only once
// Verify has inflated it to its end. Lives on the thread that applies the patch; the handle must
// outlive it.

#include <cstdint>
#include <memory>
#include <vector>

#include "launcher/update/patch_format.h"
#include "platform/win32/windows_types.h"

class PatchInflater;

class PatchStream {
 public:
  PatchStream();
  ~PatchStream();
  PatchStream(const PatchStream&) = delete;
  PatchStream& operator=(const PatchStream&) = delete;

  // 1, or ReadPatchFile's -1..-7 for what the container shows without being inflated. Then
  // inflates the header (a broken stream there is left to Verify).
  int Open(HANDLE file);

  int64_t payload_length() const { return payload_length_; }
  // The payload's first kPatchHeaderSize bytes (zeros past a shorter payload).
  const uint8_t* header() const { return header_; }
  // The inflater that read the header, standing just after it.
  PatchInflater& header_inflater() { return *inflaters_.front(); }
  // A new inflater at the payload's start; it lives as long as the stream.
  PatchInflater& AddInflater();

  // True when the stream inflates to exactly payload_length bytes, checksum included: the
  // inflater that got furthest goes on to the end.
  bool Verify();

 private:
  HANDLE file_ = nullptr;
  int64_t stream_offset_ = 0;
  int64_t stream_size_ = 0;
  int64_t payload_length_ = 0;
  uint8_t header_[kPatchHeaderSize] = {};
  std::vector<std::unique_ptr<PatchInflater>> inflaters_;
};

#pragma once

// The control block's triples (add length, copy length, seek), inflated a buffer at a time from
// the payload's header on; bounded by the payload's end, not by the control block's. Lives on the
// thread that applies the patch.

#include <cstdint>
#include <memory>

class PatchInflater;

struct PatchTriple {
  int64_t add = 0;
  int64_t copy = 0;
  int64_t seek = 0;
};

class PatchTripleReader {
 public:
  // The inflater is the reader's alone and stands at or before the end of the header.
  PatchTripleReader(PatchInflater& inflater, int64_t payload_length);
  ~PatchTripleReader();

  // False when fewer payload bytes than a triple are left, or the stream breaks.
  bool Next(PatchTriple& triple);

 private:
  bool Refill();

  PatchInflater& inflater_;
  int64_t payload_length_;
  int64_t cursor_;
  int64_t buffered_start_;
  int64_t buffered_end_;
  std::unique_ptr<uint8_t[]> buffer_;
};

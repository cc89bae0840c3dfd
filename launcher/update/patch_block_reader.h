#pragma once

// A read cursor over one block of a patch payload, inflating it as it goes; bounded by the
// payload's end (not by the end of its own block). Builds new-file bytes from its block and, for
// diff runs, the old file. Lives on the thread that applies the patch.

#include <cstdint>

#include "platform/win32/windows_types.h"

class PatchInflater;

class PatchBlockReader {
 public:
  // The inflater is the reader's alone and stands at or before position.
  PatchBlockReader(PatchInflater& inflater, int64_t payload_length, int64_t position)
      : inflater_(inflater), payload_length_(payload_length), position_(position) {}

  // Writes length new bytes at new_position, in steps of at most kPatchBufferSize. Returns
  // length, -1 when a full step fails or the cancel flag is seen after one, -2 when the last
  // partial step fails. Without an old file (or second buffer) the block bytes are copied as they
  // are. Each work buffer holds kPatchPieceSize bytes, or the whole run when it is shorter.
  int64_t Run(int64_t length,
              HANDLE new_file,
              int64_t new_position,
              HANDLE old_file,
              int64_t old_size,
              int64_t old_position,
              uint8_t* work,
              uint8_t* second_work);

  // One step of n bytes at the new file's pointer. Returns n, -1 for too few block bytes (or a
  // stream that cannot be inflated), -2 / -3 for a failed / short old read, -4 / -5 for a failed
  // / short write.
  int64_t Step(int64_t n,
               HANDLE new_file,
               HANDLE old_file,
               int64_t old_position,
               int64_t old_size,
               uint8_t* work,
               uint8_t* second_work);

  int64_t position() const { return position_; }

 private:
  // Step's work for at most kPatchPieceSize bytes, with its results.
  int64_t StepPiece(int64_t n,
                    HANDLE new_file,
                    HANDLE old_file,
                    int64_t old_position,
                    int64_t old_size,
                    uint8_t* work,
                    uint8_t* second_work);
  int64_t AddOldBytes(int64_t n,
                      HANDLE old_file,
                      int64_t old_position,
                      int64_t old_size,
                      uint8_t* work,
                      uint8_t* second_work);

  PatchInflater& inflater_;
  int64_t payload_length_;
  int64_t position_;
};

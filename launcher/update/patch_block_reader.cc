/*
 * Rebuilds stretches of a new file from an inflated patch block, adding old-file bytes for diff
 * runs. Run cuts the length into steps, Step aligns the inflater with position_ and cuts each step
 * into pieces, and StepPiece reads, adds and writes one piece. position_ carries over between
 * calls, so consecutive runs continue through the block.
 */
#include "launcher/update/patch_block_reader.h"

#include <algorithm>

#include "launcher/update/patch_cancel_flag.h"
#include "launcher/update/patch_format.h"
#include "launcher/update/patch_inflater.h"
#include "platform/win32/file_api.h"

namespace {

bool MoveTo(HANDLE file, int64_t position) {
  LARGE_INTEGER distance{};
  distance.QuadPart = position;
  return SetFilePointerEx(file, distance, nullptr, FILE_BEGIN);
}

}  // namespace

int64_t PatchBlockReader::Run(int64_t length,
                              HANDLE new_file,
                              int64_t new_position,
                              HANDLE old_file,
                              int64_t old_size,
                              int64_t old_position,
                              uint8_t* work,
                              uint8_t* second_work) {
  // A negative position keeps the file pointer, so the output continues where the last write
  // ended.
  if (new_position >= 0 && !MoveTo(new_file, new_position))
    return -1;
  // A length of two buffers plus 10 bytes makes two full steps and a rest of 10; a length of 0
  // writes nothing and returns 0.
  int64_t full_steps = length / kPatchBufferSize;
  int64_t rest = length % kPatchBufferSize;
  for (int64_t i = 0; i < full_steps; ++i) {
    if (Step(kPatchBufferSize, new_file, old_file, old_position, old_size, work, second_work) !=
        kPatchBufferSize)
      return -1;
    old_position += kPatchBufferSize;
    // Seen only between full steps, so a run shorter than one buffer is not interrupted.
    if (PatchCancelFlag.load())
      return -1;
  }
  if (rest > 0 && Step(rest, new_file, old_file, old_position, old_size, work, second_work) != rest)
    return -2;
  return length;
}

int64_t PatchBlockReader::Step(int64_t n,
                               HANDLE new_file,
                               HANDLE old_file,
                               int64_t old_position,
                               int64_t old_size,
                               uint8_t* work,
                               uint8_t* second_work) {
  // Checked for the whole step, so a payload that is too short fails before any byte of it is
  // written.
  if (payload_length_ - position_ < n)
    return -1;
  // The inflater can only go forward.
  if (inflater_.position() > position_ || !inflater_.Skip(position_ - inflater_.position()))
    return -1;
  for (int64_t done = 0; done < n;) {
    int64_t piece = std::min(n - done, kPatchPieceSize);
    int64_t result =
        StepPiece(piece, new_file, old_file, old_position + done, old_size, work, second_work);
    if (result < 0)
      return result;
    done += piece;
  }
  return n;
}

int64_t PatchBlockReader::StepPiece(int64_t n,
                                    HANDLE new_file,
                                    HANDLE old_file,
                                    int64_t old_position,
                                    int64_t old_size,
                                    uint8_t* work,
                                    uint8_t* second_work) {
  if (!inflater_.Read(work, n))
    return -1;
  // Advanced right after the read, so it matches the inflater even if the old read or the write
  // then fails.
  position_ += n;
  if (old_file && second_work) {
    int64_t added = AddOldBytes(n, old_file, old_position, old_size, work, second_work);
    if (added < 0)
      return added;
  }
  DWORD written = 0;
  if (!WriteFile(new_file, work, static_cast<DWORD>(n), &written, nullptr))
    return -4;
  if (written < n)
    return -5;
  return n;
}

// Only old bytes that exist take part: positions below 0 or at or past the old size keep the
// diff byte alone.
int64_t PatchBlockReader::AddOldBytes(int64_t n,
                                      HANDLE old_file,
                                      int64_t old_position,
                                      int64_t old_size,
                                      uint8_t* work,
                                      uint8_t* second_work) {
  // Old position -3, n 10 and old size 5 give first 0 and end 5: five old bytes are added to
  // work[3] to work[7], and the other five stay as they are.
  int64_t first = std::max<int64_t>(old_position, 0);
  int64_t end = std::min(old_position + n, old_size);
  // No overlap is a success: the piece is written from the block bytes alone.
  if (end <= first)
    return 0;
  DWORD wanted = static_cast<DWORD>(end - first);
  DWORD read = 0;
  if (!MoveTo(old_file, first) || !ReadFile(old_file, second_work, wanted, &read, nullptr))
    return -2;
  if (read < wanted)
    return -3;
  AddPatchBytes(work + (first - old_position), second_work, wanted);
  return 0;
}

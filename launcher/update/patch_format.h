#pragma once

// The patch payload: a 32-byte header ("BSDIFN40", control length, diff length, new size), a
// control block of triples (add length, copy length, seek), a diff block and an extra block.
// Every number is 64-bit here, so no decoded value or sum of a few of them can overflow.

#include <cstdint>

constexpr char kPatchMagic[] = "BSDIFN40";
constexpr int64_t kPatchMagicSize = 8;
constexpr int64_t kPatchIntegerSize = 8;
constexpr int64_t kPatchHeaderSize = 32;
constexpr int64_t kPatchTripleSize = 3 * kPatchIntegerSize;
// The largest step of one run: a cancel is seen between steps.
constexpr int64_t kPatchBufferSize = 52428800;
// The size of each streamed work buffer; a step passes through it a piece at a time, so that the
// pieces stay in the processor's caches.
constexpr int64_t kPatchPieceSize = 1048576;
// Sizes and positions of the format are 32-bit signed values.
constexpr int64_t kPatchSizeLimit = int64_t{1} << 31;

// Bytes 0 to 3 as a signed 32-bit value, negated when bit 7 of byte 7 is set; bytes 4 to 6 and
// the low bits of byte 7 are ignored. The result lies in [-2^31, 2^31].
int64_t DecodePatchInteger(const uint8_t* bytes);
// For values within +-(2^31 - 1): the magnitude least significant byte first, the sign in bit 7
// of byte 7.
void EncodePatchInteger(int64_t value, uint8_t* bytes);

struct PatchHeader {
  int64_t control_length = 0;
  int64_t diff_length = 0;
  int64_t new_size = 0;
};

enum class PatchHeaderCheck { kValid, kTooShort, kBadMagic, kNegativeValue };

PatchHeaderCheck CheckPatchHeader(const uint8_t* payload, int64_t length, PatchHeader& header);

// target[i] += source[i] modulo 256.
void AddPatchBytes(uint8_t* target, const uint8_t* source, int64_t count);

// a + b into sum; false when it would not fit.
inline bool CheckedAdd(int64_t a, int64_t b, int64_t& sum) {
  return !__builtin_add_overflow(a, b, &sum);
}

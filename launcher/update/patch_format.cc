/*
 * Converts the payload's 8-byte numbers, validates its header and adds old bytes to diff bytes.
 * CheckPatchHeader relies on DecodePatchInteger for the three header values.
 */
#include "launcher/update/patch_format.h"

#include <cstring>

int64_t DecodePatchInteger(const uint8_t* bytes) {
  uint32_t low = static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
                 static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
  int64_t value = static_cast<int32_t>(low);
  // Bytes 05 00 00 00 00 00 00 80 give -5. The value is already 64-bit, so negating -2^31 fits.
  return (bytes[7] & 0x80) ? -value : value;
}

void EncodePatchInteger(int64_t value, uint8_t* bytes) {
  uint64_t magnitude = value < 0 ? static_cast<uint64_t>(-value) : static_cast<uint64_t>(value);
  for (int i = 0; i < 8; ++i)
    bytes[i] = static_cast<uint8_t>(magnitude >> (8 * i));
  if (value < 0)
    bytes[7] |= 0x80;
}

PatchHeaderCheck CheckPatchHeader(const uint8_t* payload, int64_t length, PatchHeader& header) {
  if (length < kPatchHeaderSize)
    return PatchHeaderCheck::kTooShort;
  if (std::memcmp(payload, kPatchMagic, kPatchMagicSize) != 0)
    return PatchHeaderCheck::kBadMagic;
  header.control_length = DecodePatchInteger(payload + 8);
  header.diff_length = DecodePatchInteger(payload + 16);
  header.new_size = DecodePatchInteger(payload + 24);
  // The fields are filled in even when this fails, which lets CheckPayload compare new_size before
  // it reports a negative value.
  if (header.control_length < 0 || header.diff_length < 0 || header.new_size < 0)
    return PatchHeaderCheck::kNegativeValue;
  return PatchHeaderCheck::kValid;
}

void AddPatchBytes(uint8_t* target, const uint8_t* source, int64_t count) {
  for (int64_t i = 0; i < count; ++i)
    target[i] = static_cast<uint8_t>(target[i] + source[i]);
}

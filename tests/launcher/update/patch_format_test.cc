/*
 * Pins down how patch integers and the 32-byte patch header are read. Integers are decoded from
 * literal bytes and also round-tripped through the encoder, and header checks run on a valid
 * header with one thing changed at a time.
 */
#include "launcher/update/patch_format.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct DecodeCase {
  const char* name;
  uint8_t bytes[8];
  int64_t value;
};

TEST(PatchIntegerTest, DecodesTheLowFourBytesAndTheSignBit) {
  // The low four bytes are read as a signed number, which the sign bit then negates. So FF FF FF
  // FF gives -1, and 80 in byte 3 together with the sign bit gives +2147483648, which needs the
  // 64-bit result.
  const DecodeCase cases[] = {
      {"zero", {0, 0, 0, 0, 0, 0, 0, 0}, 0},
      {"small", {0x34, 0x12, 0, 0, 0, 0, 0, 0}, 0x1234},
      {"negative", {5, 0, 0, 0, 0, 0, 0, 0x80}, -5},
      {"sign with zero magnitude", {0, 0, 0, 0, 0, 0, 0, 0x80}, 0},
      {"bytes 4 to 6 ignored", {1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F}, 1},
      {"largest", {0xFF, 0xFF, 0xFF, 0x7F, 0, 0, 0, 0}, 2147483647},
      {"bit 31 makes the low word negative", {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}, -1},
      {"most negative low word", {0, 0, 0, 0x80, 0, 0, 0, 0}, -2147483648LL},
      {"most negative low word negated", {0, 0, 0, 0x80, 0, 0, 0, 0x80}, 2147483648LL},
  };
  for (const DecodeCase& test : cases)
    EXPECT_EQ(DecodePatchInteger(test.bytes), test.value) << test.name;
}

TEST(PatchIntegerTest, EncodedValuesDecodeToThemselves) {
  // The range stops at -2147483647: the magnitude of -2147483648 sets bit 31 and would decode as
  // +2147483648.
  for (int64_t value : {int64_t{0}, int64_t{1}, int64_t{-1}, int64_t{255}, int64_t{-65536},
                        int64_t{2147483647}, int64_t{-2147483647}}) {
    uint8_t bytes[8];
    EncodePatchInteger(value, bytes);
    EXPECT_EQ(DecodePatchInteger(bytes), value) << value;
    EXPECT_EQ(bytes[7] & 0x80, value < 0 ? 0x80 : 0) << value;
  }
}

TEST(PatchHeaderTest, ChecksLengthMagicAndSigns) {
  auto header_bytes = [](const char* magic, uint8_t sign_of_diff) {
    std::string bytes(magic, 8);
    // The explicit lengths keep the zero bytes, at which a plain literal would end.
    bytes += std::string("\x10\0\0\0\0\0\0\0", 8);
    // The sign goes in the eighth byte, so 0x80 turns the diff length 2 into -2.
    bytes += std::string("\x02\0\0\0\0\0\0", 7) + static_cast<char>(sign_of_diff);
    bytes += std::string("\x07\0\0\0\0\0\0\0", 8);
    return bytes;
  };
  PatchHeader header;
  std::string valid = header_bytes("BSDIFN40", 0);
  EXPECT_EQ(CheckPatchHeader(reinterpret_cast<const uint8_t*>(valid.data()), 32, header),
            PatchHeaderCheck::kValid);
  EXPECT_EQ(header.control_length, 16);
  EXPECT_EQ(header.diff_length, 2);
  EXPECT_EQ(header.new_size, 7);
  EXPECT_EQ(CheckPatchHeader(reinterpret_cast<const uint8_t*>(valid.data()), 31, header),
            PatchHeaderCheck::kTooShort);
  std::string magic = header_bytes("BSDIFN41", 0);
  EXPECT_EQ(CheckPatchHeader(reinterpret_cast<const uint8_t*>(magic.data()), 32, header),
            PatchHeaderCheck::kBadMagic);
  std::string negative = header_bytes("BSDIFN40", 0x80);
  EXPECT_EQ(CheckPatchHeader(reinterpret_cast<const uint8_t*>(negative.data()), 32, header),
            PatchHeaderCheck::kNegativeValue);
}

}  // namespace

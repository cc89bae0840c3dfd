/*
 * Computes MD5 over data fed in pieces, then uses that to hash whole streams and to compare a
 * file's digest with an expected text. Update gathers bytes into 64-byte blocks and has Transform
 * fold each full one into state_; bytes that do not fill a block wait in buffer_. Final sends its
 * padding through Update too and then fills digest_, so HexDigest has a result only after Final.
 * FileMd5Equals opens the file and hands the stream to Md5OfStream, which closes it.
 */
#include "launcher/files/file_md5.h"

#include <cstring>

#include "platform/win32/file_api.h"

namespace {

constexpr uint32_t kInitialState[4] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
// Larger than a disk block so that the per-call cost of the stream stays small.
constexpr size_t kStreamBlock = 64 * 1024;

// n must lie between 1 and 31: with 0 the right shift would be by 32, which is undefined for a
// 32-bit value. The steps below pass 4 to 23.
inline uint32_t RotateLeft(uint32_t x, int n) {
  return (x << n) | (x >> (32 - n));
}

// Built byte by byte, so p needs no alignment; Update passes pointers into the caller's data
// directly. The casts come before the shifts so that a high top byte is not shifted into the sign
// bit of an int.
inline uint32_t LoadLittleEndian(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

inline void StoreLittleEndian(uint32_t value, uint8_t* p) {
  p[0] = static_cast<uint8_t>(value);
  p[1] = static_cast<uint8_t>(value >> 8);
  p[2] = static_cast<uint8_t>(value >> 16);
  p[3] = static_cast<uint8_t>(value >> 24);
}

// The four rounds' functions.
inline uint32_t F(uint32_t x, uint32_t y, uint32_t z) {
  return z ^ (x & (y ^ z));
}
inline uint32_t H(uint32_t x, uint32_t y, uint32_t z) {
  return x ^ y ^ z;
}
inline uint32_t I(uint32_t x, uint32_t y, uint32_t z) {
  return y ^ (x | ~z);
}

// Expands to two statements and brings its own last semicolon, so it cannot be the body of an if
// without braces. Callers rotate the argument names from step to step instead of moving values
// between the four variables.
#define MD5_STEP(f, a, b, c, d, x, s, ac) \
  a += f(b, c, d) + (x) + (ac);           \
  a = RotateLeft(a, s) + b;

// G's two terms have no bit in common, so they can be added apart, which shortens the chain.
#define MD5_STEP_G(a, b, c, d, x, s, ac)        \
  a += ((c) & ~(d)) + (x) + (ac) + ((b) & (d)); \
  a = RotateLeft(a, s) + b;

}  // namespace

Md5Context::Md5Context() : count_{0, 0}, buffer_{}, digest_{}, finalized_(false) {
  std::memcpy(state_, kInitialState, sizeof(state_));
}

// Accepts pieces of any length; cutting the same bytes differently gives the same digest. With 60
// bytes waiting and 100 arriving, 4 complete the buffer, 64 are hashed straight from the input and
// the last 32 wait in the buffer.
void Md5Context::Update(const void* bytes, size_t count) {
  if (finalized_ || count == 0)
    return;
  const auto* input = static_cast<const uint8_t*>(bytes);
  // The count is in bits, so shifting by 3 gives bytes, and the low six bits of that are the
  // number of bytes waiting in buffer_.
  size_t index = (count_[0] >> 3) & 0x3F;
  uint64_t bits =
      (static_cast<uint64_t>(count_[1]) << 32 | count_[0]) + (static_cast<uint64_t>(count) << 3);
  count_[0] = static_cast<uint32_t>(bits);
  count_[1] = static_cast<uint32_t>(bits >> 32);
  size_t part = 64 - index;
  size_t i = 0;
  // Entered only when the waiting block can be filled. Otherwise i stays 0 and the whole input is
  // appended after the bytes already waiting.
  if (count >= part) {
    std::memcpy(buffer_ + index, input, part);
    Transform(buffer_);
    for (i = part; i + 63 < count; i += 64)
      Transform(input + i);
    index = 0;
  }
  std::memcpy(buffer_ + index, input + i, count - i);
}

void Md5Context::Final() {
  if (finalized_)
    return;
  // The length is saved before padding, because Update counts the padding bytes too and would
  // change it.
  uint8_t bits[8];
  StoreLittleEndian(count_[0], bits);
  StoreLittleEndian(count_[1], bits + 4);
  static const uint8_t kPadding[64] = {0x80};
  size_t index = (count_[0] >> 3) & 0x3F;
  // Pads up to byte 56 of a block, leaving 8 for the length. With 3 bytes waiting, 53 are added;
  // with 60 waiting there is no room left, so 60 are added and the length ends a second block. The
  // result is 1 to 64, which kPadding can supply.
  size_t pad = index < 56 ? 56 - index : 120 - index;
  Update(kPadding, pad);
  Update(bits, 8);
  for (int i = 0; i < 4; ++i)
    StoreLittleEndian(state_[i], digest_ + 4 * i);
  // Set last, since Update ignores its input once this is true and the padding would be lost.
  finalized_ = true;
}

std::string Md5Context::HexDigest() const {
  static const char kHex[] = "0123456789abcdef";
  std::string text(32, '0');
  for (int i = 0; i < 16; ++i) {
    text[2 * i] = kHex[digest_[i] >> 4];
    text[2 * i + 1] = kHex[digest_[i] & 0x0F];
  }
  return text;
}

// Works on copies of the four state words and adds the results back at the end, so each block's
// outcome depends on all blocks before it and blocks must arrive in order.
void Md5Context::Transform(const uint8_t block[64]) {
  uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3];
  uint32_t x[16];
  for (int i = 0; i < 16; ++i)
    x[i] = LoadLittleEndian(block + 4 * i);

  MD5_STEP(F, a, b, c, d, x[0], 7, 0xd76aa478)
  MD5_STEP(F, d, a, b, c, x[1], 12, 0xe8c7b756)
  MD5_STEP(F, c, d, a, b, x[2], 17, 0x242070db)
  MD5_STEP(F, b, c, d, a, x[3], 22, 0xc1bdceee)
  MD5_STEP(F, a, b, c, d, x[4], 7, 0xf57c0faf)
  MD5_STEP(F, d, a, b, c, x[5], 12, 0x4787c62a)
  MD5_STEP(F, c, d, a, b, x[6], 17, 0xa8304613)
  MD5_STEP(F, b, c, d, a, x[7], 22, 0xfd469501)
  MD5_STEP(F, a, b, c, d, x[8], 7, 0x698098d8)
  MD5_STEP(F, d, a, b, c, x[9], 12, 0x8b44f7af)
  MD5_STEP(F, c, d, a, b, x[10], 17, 0xffff5bb1)
  MD5_STEP(F, b, c, d, a, x[11], 22, 0x895cd7be)
  MD5_STEP(F, a, b, c, d, x[12], 7, 0x6b901122)
  MD5_STEP(F, d, a, b, c, x[13], 12, 0xfd987193)
  MD5_STEP(F, c, d, a, b, x[14], 17, 0xa679438e)
  MD5_STEP(F, b, c, d, a, x[15], 22, 0x49b40821)

  MD5_STEP_G(a, b, c, d, x[1], 5, 0xf61e2562)
  MD5_STEP_G(d, a, b, c, x[6], 9, 0xc040b340)
  MD5_STEP_G(c, d, a, b, x[11], 14, 0x265e5a51)
  MD5_STEP_G(b, c, d, a, x[0], 20, 0xe9b6c7aa)
  MD5_STEP_G(a, b, c, d, x[5], 5, 0xd62f105d)
  MD5_STEP_G(d, a, b, c, x[10], 9, 0x02441453)
  MD5_STEP_G(c, d, a, b, x[15], 14, 0xd8a1e681)
  MD5_STEP_G(b, c, d, a, x[4], 20, 0xe7d3fbc8)
  MD5_STEP_G(a, b, c, d, x[9], 5, 0x21e1cde6)
  MD5_STEP_G(d, a, b, c, x[14], 9, 0xc33707d6)
  MD5_STEP_G(c, d, a, b, x[3], 14, 0xf4d50d87)
  MD5_STEP_G(b, c, d, a, x[8], 20, 0x455a14ed)
  MD5_STEP_G(a, b, c, d, x[13], 5, 0xa9e3e905)
  MD5_STEP_G(d, a, b, c, x[2], 9, 0xfcefa3f8)
  MD5_STEP_G(c, d, a, b, x[7], 14, 0x676f02d9)
  MD5_STEP_G(b, c, d, a, x[12], 20, 0x8d2a4c8a)

  MD5_STEP(H, a, b, c, d, x[5], 4, 0xfffa3942)
  MD5_STEP(H, d, a, b, c, x[8], 11, 0x8771f681)
  MD5_STEP(H, c, d, a, b, x[11], 16, 0x6d9d6122)
  MD5_STEP(H, b, c, d, a, x[14], 23, 0xfde5380c)
  MD5_STEP(H, a, b, c, d, x[1], 4, 0xa4beea44)
  MD5_STEP(H, d, a, b, c, x[4], 11, 0x4bdecfa9)
  MD5_STEP(H, c, d, a, b, x[7], 16, 0xf6bb4b60)
  MD5_STEP(H, b, c, d, a, x[10], 23, 0xbebfbc70)
  MD5_STEP(H, a, b, c, d, x[13], 4, 0x289b7ec6)
  MD5_STEP(H, d, a, b, c, x[0], 11, 0xeaa127fa)
  MD5_STEP(H, c, d, a, b, x[3], 16, 0xd4ef3085)
  MD5_STEP(H, b, c, d, a, x[6], 23, 0x04881d05)
  MD5_STEP(H, a, b, c, d, x[9], 4, 0xd9d4d039)
  MD5_STEP(H, d, a, b, c, x[12], 11, 0xe6db99e5)
  MD5_STEP(H, c, d, a, b, x[15], 16, 0x1fa27cf8)
  MD5_STEP(H, b, c, d, a, x[2], 23, 0xc4ac5665)

  MD5_STEP(I, a, b, c, d, x[0], 6, 0xf4292244)
  MD5_STEP(I, d, a, b, c, x[7], 10, 0x432aff97)
  MD5_STEP(I, c, d, a, b, x[14], 15, 0xab9423a7)
  MD5_STEP(I, b, c, d, a, x[5], 21, 0xfc93a039)
  MD5_STEP(I, a, b, c, d, x[12], 6, 0x655b59c3)
  MD5_STEP(I, d, a, b, c, x[3], 10, 0x8f0ccc92)
  MD5_STEP(I, c, d, a, b, x[10], 15, 0xffeff47d)
  MD5_STEP(I, b, c, d, a, x[1], 21, 0x85845dd1)
  MD5_STEP(I, a, b, c, d, x[8], 6, 0x6fa87e4f)
  MD5_STEP(I, d, a, b, c, x[15], 10, 0xfe2ce6e0)
  MD5_STEP(I, c, d, a, b, x[6], 15, 0xa3014314)
  MD5_STEP(I, b, c, d, a, x[13], 21, 0x4e0811a1)
  MD5_STEP(I, a, b, c, d, x[4], 6, 0xf7537e82)
  MD5_STEP(I, d, a, b, c, x[11], 10, 0xbd3af235)
  MD5_STEP(I, c, d, a, b, x[2], 15, 0x2ad7d2bb)
  MD5_STEP(I, b, c, d, a, x[9], 21, 0xeb86d391)

  state_[0] += a;
  state_[1] += b;
  state_[2] += c;
  state_[3] += d;
}

bool Md5OfStream(FILE* stream, std::string& digest, int64_t& size) {
  Md5Context context;
  size = 0;
  // One buffer per thread keeps 64 KB off the stack and lets threads hash at the same time without
  // sharing it.
  static thread_local uint8_t block[kStreamBlock];
  for (;;) {
    size_t read = std::fread(block, 1, sizeof(block), stream);
    if (read > 0) {
      context.Update(block, read);
      size += static_cast<int64_t>(read);
    }
    // A file whose length is an exact multiple of the block needs one more pass, which reads 0
    // bytes and ends here.
    if (read < sizeof(block))
      break;  // the end, or a failed read
  }
  std::fclose(stream);
  context.Final();
  digest = context.HexDigest();
  return true;
}

bool FileMd5Equals(const std::string& path,
                   const std::string& expected,
                   std::string& digest,
                   int64_t& size) {
  // Cleared first so that a file that cannot be opened leaves an empty digest and size 0, not
  // values from an earlier call.
  digest.clear();
  size = 0;
  FILE* stream = nullptr;
  if (fopen_s(&stream, path.c_str(), "rb") != 0 || !stream)
    return false;
  // A buffer no larger than a block lets the stream read straight into the block.
  std::setvbuf(stream, nullptr, _IOFBF, kStreamBlock);
  Md5OfStream(stream, digest, size);
  return digest == expected;
}

#pragma once

// MD5 digests of files, written as 32 lowercase hexadecimal digits.

#include <cstdint>
#include <cstdio>
#include <string>

class Md5Context {
 public:
  Md5Context();

  void Update(const void* bytes, size_t count);
  // Pads and finishes; later calls do nothing. The digest is then in digest().
  void Final();
  const uint8_t* digest() const { return digest_; }
  std::string HexDigest() const;

 private:
  void Transform(const uint8_t block[64]);

  uint32_t state_[4];
  uint32_t count_[2];  // message length in bits, low word first
  uint8_t buffer_[64];
  uint8_t digest_[16];
  bool finalized_;
};

// Digests everything still readable from stream, which it then closes. Always true; a read error
// ends the digest early, so a comparison with the expected digest fails.
bool Md5OfStream(FILE* stream, std::string& digest, int64_t& size);

// True exactly when the file's digest text equals expected (case-sensitive).
bool FileMd5Equals(const std::string& path,
                   const std::string& expected,
                   std::string& digest,
                   int64_t& size);

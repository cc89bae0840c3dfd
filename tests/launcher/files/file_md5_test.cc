/*
 * Checks Md5Context against well-known digests, then FileMd5Equals against files made on disk.
 * Md5Of computes the expected value for the file tests, so those rely on the digest table in the
 * first test. FileMd5Equals hands back the digest and size along with its answer: a mere mismatch
 * still fills both, while a file that cannot be read resets them.
 */
#include "launcher/files/file_md5.h"

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

namespace {

std::string Md5Of(const std::string& text) {
  Md5Context context;
  context.Update(text.data(), text.size());
  context.Final();
  context.Final();  // a second call changes nothing
  return context.HexDigest();
}

TEST(Md5, RfcTestSuite) {
  struct Case {
    const char* input;
    const char* digest;
  } cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
       "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Md5Of(c.input), c.digest) << c.input;
}

TEST(Md5, SplitUpdatesMatchOneUpdate) {
  std::string text(300, 'q');
  Md5Context context;
  // Steps of 7 do not divide MD5's 64-byte block: the piece at offset 63 covers bytes 63 to 69 and
  // so straddles two blocks. The last piece starts at 294 and has only 6 bytes, hence the min.
  for (size_t i = 0; i < text.size(); i += 7)
    context.Update(text.data() + i, std::min<size_t>(7, text.size() - i));
  context.Final();
  EXPECT_EQ(context.HexDigest(), Md5Of(text));
}

TEST(FileMd5Equals, DigestsFilesAcrossBlockBoundaries) {
  TempDir dir;
  for (size_t length : {0u, 1023u, 1024u, 1025u, 70000u}) {
    std::string content(length, '\0');
    for (size_t i = 0; i < length; ++i)
      content[i] = static_cast<char>(i * 31 + 7);
    dir.WriteFile("f", content);
    std::string digest;
    // Starts at -1 so that the zero-length case shows that the size was really written.
    int64_t size = -1;
    EXPECT_TRUE(FileMd5Equals(dir.Join("f"), Md5Of(content), digest, size)) << length;
    EXPECT_EQ(size, static_cast<int64_t>(length));
    EXPECT_EQ(digest, Md5Of(content));
  }
}

TEST(FileMd5Equals, ComparisonIsExactAndMissingFilesGiveNothing) {
  TempDir dir;
  dir.WriteFile("abc", "abc");
  std::string digest;
  int64_t size = 0;
  // An upper-case digest does not match, yet the computed one is still returned in lower case.
  EXPECT_FALSE(FileMd5Equals(dir.Join("abc"), "900150983CD24FB0D6963F7D28E17F72", digest, size));
  EXPECT_EQ(digest, "900150983cd24fb0d6963f7d28e17f72");
  digest = "stale";
  size = 99;
  EXPECT_FALSE(FileMd5Equals(dir.Join("missing"), "", digest, size));
  EXPECT_EQ(digest, "");
  EXPECT_EQ(size, 0);
}

TEST(FileMd5Equals, AFolderIsNotAnEmptyFile) {
  TempDir dir;
  dir.WriteFile("folder/inside", "x");
  std::string digest = "stale";
  int64_t size = 99;
  // The digest of no bytes is passed in, so a folder that was opened and read as nothing would
  // wrongly match.
  EXPECT_FALSE(FileMd5Equals(dir.Join("folder"), Md5Of(""), digest, size));
  EXPECT_EQ(digest, "");
  EXPECT_EQ(size, 0);
}

TEST(FileMd5Equals, SizesBeyondTwoGibibytesAreCounted) {
  TempDir dir;
  std::string path = dir.Join("sparse");
  FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_TRUE(file);
  // Writing one byte at offset 2^31 + 9 gives a size of 2147483658, more than a signed 32-bit
  // count can hold. The skipped range reads as zeros and need not take up disk space where sparse
  // files are supported.
  ASSERT_EQ(std::fseek(file, (1LL << 31) + 9, SEEK_SET), 0);
  std::fputc('x', file);
  std::fclose(file);
  std::string digest;
  int64_t size = 0;
  // The answer is ignored because no expected digest is at hand; only the size and the digest's
  // length are checked.
  FileMd5Equals(path, "", digest, size);
  EXPECT_EQ(size, (1LL << 31) + 10);
  EXPECT_EQ(digest.size(), 32u);
}

}  // namespace

/*
 * Writes hand-built containers to a temp file, has ReadPatchFile read them, and checks the result
 * code along with the payload and length it hands back. A container is a four-byte payload size, a
 * four-byte stream size and a zlib stream. The refusals follow that order: -2 and -4 for an
 * incomplete first or second size, -6 for a stream shorter than stated, -7 when it does not
 * inflate to exactly the stated size.
 */
#include "launcher/update/patch_file.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/win32/file_api.h"
#include "platform/win32/handle.h"
#include "tests/launcher/update/patch_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

class PatchFileTest : public ::testing::Test {
 protected:
  // ReadPatchFile's result for a file holding bytes; the payload goes to payload_.
  int Read(const std::string& bytes) {
    dir_.WriteFile("p.patch", bytes);
    HANDLE file = CreateFileA(dir_.Join("p.patch").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                              0, nullptr);
    // Cleared between reads, because one test reads many files through the same fixture and a
    // payload left from an earlier read would blur the null check.
    payload_.reset();
    length_ = 0;
    int result = ReadPatchFile(file, payload_, length_);
    CloseHandle(file);
    return result;
  }

  std::string Payload() const {
    // Built with the length, since a payload holds zero bytes that would end a C string early.
    return std::string(reinterpret_cast<const char*>(payload_.get()), length_);
  }

  TempDir dir_;
  std::unique_ptr<uint8_t[]> payload_;
  int64_t length_ = 0;
};

TEST_F(PatchFileTest, ReadsThePayloadAndIgnoresTrailingBytes) {
  std::string payload = PatchPayload({{3, 0, 0}}, "abc", "", 3);
  EXPECT_EQ(Read(PatchContainer(payload) + "trailing"), 1);
  EXPECT_EQ(Payload(), payload);
}

TEST_F(PatchFileTest, RefusesBrokenContainers) {
  std::string payload(5000, 'x');
  std::string good = PatchContainer(payload);
  std::string corrupt = good;
  corrupt[good.size() / 2] ^= 0x55;
  // Bytes 4 to 7 become 2147483647, least significant byte first, while the stream stays as short
  // as before.
  std::string huge_stream = good.substr(0, 4) + std::string("\xff\xff\xff\x7f", 4) + good.substr(8);
  std::string huge_payload = std::string("\xff\xff\xff\x7f", 4) + good.substr(4);
  struct Case {
    const char* name;
    std::string bytes;
    int result;
  };
  const Case cases[] = {
      {"empty", "", -2},
      {"short uncompressed size", good.substr(0, 3), -2},
      {"no compressed size", good.substr(0, 4), -4},
      {"short compressed size", good.substr(0, 6), -4},
      {"stream cut", good.substr(0, good.size() - 1), -6},
      {"stream size beyond the file, not allocated", huge_stream, -6},
      {"stated size beyond any inflation, not allocated", huge_payload, -7},
      {"corrupt stream", corrupt, -7},
      {"stated size smaller than the stream", PatchContainer(payload, 4999), -7},
      {"stated size far smaller than the stream", PatchContainer(payload, 3000), -7},
      {"stated size larger than the stream", PatchContainer(payload, 5001), -7},
      {"not a zlib stream", std::string("\x05\0\0\0\x05\0\0\0hello", 13), -7},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(Read(test.bytes), test.result) << test.name;
    EXPECT_EQ(payload_, nullptr) << test.name;
  }
}

TEST_F(PatchFileTest, ReadsAnEmptyPayload) {
  // Zlib makes a nonempty stream even of no input, so this differs from the empty file, which
  // gives -2.
  EXPECT_EQ(Read(PatchContainer("")), 1);
  EXPECT_EQ(length_, 0);
}

}  // namespace

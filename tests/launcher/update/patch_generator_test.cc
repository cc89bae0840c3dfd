/*
 * Checks the patch generator by applying what it produces. RoundTrip writes an old and a new file,
 * generates the patch and runs both the streamed and the in-memory applier on it, so a test needs
 * to supply only the two contents. The inputs are random, drawn from one generator per test whose
 * seed is printed and traced. The last test runs the command-line tool as a separate process
 * instead of calling the generator directly.
 */
#include "tools/patch_generator/patch_generator.h"

#include <gtest/gtest.h>

#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "launcher/update/patch_in_memory.h"
#include "launcher/update/patch_streamed.h"
#include "tests/launcher/update/patch_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

std::string RandomBytes(std::mt19937_64& random, size_t size) {
  std::string bytes(size, '\0');
  for (char& byte : bytes)
    byte = static_cast<char>(random());
  return bytes;
}

// Game-file-like data: runs of a few values mixed with noise, so that it repeats itself a bit.
std::string StructuredBytes(std::mt19937_64& random, size_t size) {
  // About two steps in three add noise and the others a run of one of four values. The last piece
  // may overshoot, so the result is cut to size.
  std::string bytes;
  while (bytes.size() < size) {
    if (random() % 3 == 0)
      bytes += std::string(1 + random() % 64, static_cast<char>(random() % 4));
    else
      bytes += RandomBytes(random, 1 + random() % 256);
  }
  bytes.resize(size);
  return bytes;
}

// A modified copy: changed bytes here and there, inserted and removed runs.
std::string ModifiedCopy(std::mt19937_64& random, std::string bytes) {
  // The mask is 1 to 255 and never 0, so each hit alters its byte. Positions are taken modulo the
  // current size, so bytes must not be empty.
  for (int i = 0; i < 200; ++i)
    bytes[random() % bytes.size()] ^= static_cast<char>(1 + random() % 255);
  for (int i = 0; i < 20; ++i)
    bytes.insert(random() % bytes.size(), RandomBytes(random, 1 + random() % 300));
  for (int i = 0; i < 20; ++i)
    bytes.erase(random() % bytes.size(), 1 + random() % 300);
  return bytes;
}

// Cuts the bytes into blocks and reorders them. The last block may be short: 200000 bytes in
// blocks of 4096 make 49 blocks, the last of 3392 bytes. A block of 0 would never end the loop.
std::string Shuffled(std::mt19937_64& random, const std::string& bytes, size_t block) {
  std::vector<std::string> blocks;
  for (size_t at = 0; at < bytes.size(); at += block)
    blocks.push_back(bytes.substr(at, block));
  std::shuffle(blocks.begin(), blocks.end(), random);
  std::string result;
  for (const std::string& part : blocks)
    result += part;
  return result;
}

class PatchGeneratorTest : public ::testing::Test {
 protected:
  PatchGeneratorTest() : seed_(std::random_device()()), random_(seed_) {
    std::cout << "random seed " << seed_ << std::endl;
  }

  // Generates a patch file from old to new and applies it with both appliers, which must
  // reproduce new exactly (checked by digest as the launcher does). Returns the patch size.
  size_t RoundTrip(const std::string& old_bytes, const std::string& new_bytes) {
    dir_.WriteFile("old", old_bytes);
    dir_.WriteFile("new", new_bytes);
    std::string error;
    EXPECT_TRUE(GeneratePatchFile(dir_.Join("old"), dir_.Join("new"), dir_.Join("p.patch"), error))
        << error;
    std::string md5 = Md5OfText(new_bytes);
    int word = 0;
    EXPECT_EQ(PatchFileStreamed(dir_.Join("old"), dir_.Join("s"), dir_.Join("p.patch"), word, md5),
              0);
    // Standard output is captured around this call alone, as the in-memory applier must print
    // nothing when it succeeds.
    testing::internal::CaptureStdout();
    EXPECT_EQ(PatchFileInMemory(dir_.Join("old"), dir_.Join("m"), dir_.Join("p.patch"), md5), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    // Compared inside EXPECT_TRUE, so a mismatch does not print contents of up to a megabyte.
    EXPECT_TRUE(dir_.ReadFile("s") == new_bytes);
    EXPECT_TRUE(dir_.ReadFile("m") == new_bytes);
    return dir_.ReadFile("p.patch").size();
  }

  // Must stay declared before random_, which is initialized from it.
  uint32_t seed_;
  std::mt19937_64 random_;
  TempDir dir_;
};

TEST_F(PatchGeneratorTest, RoundTrips) {
  SCOPED_TRACE(seed_);
  std::string base = StructuredBytes(random_, 200000);
  struct Case {
    const char* name;
    std::string old_bytes;
    std::string new_bytes;
  };
  const Case cases[] = {
      {"both empty", "", ""},
      {"from nothing", "", base},
      {"to nothing", base, ""},
      {"identical", base, base},
      {"appended", base, base + RandomBytes(random_, 5000)},
      {"shrunk", base, base.substr(1000, 150000)},
      {"shuffled", base, Shuffled(random_, base, 4096)},
      {"random", RandomBytes(random_, 70000), RandomBytes(random_, 90000)},
      {"tiny", "a", "b"},
      {"all zeros", std::string(100000, '\0'), std::string(120000, '\0')},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    RoundTrip(test.old_bytes, test.new_bytes);
  }
}

TEST_F(PatchGeneratorTest, PatchesOfModifiedCopiesAreSmall) {
  SCOPED_TRACE(seed_);
  for (int trial = 0; trial < 3; ++trial) {
    // Random bytes hardly compress, so a small patch can come only from reusing the old file.
    std::string old_bytes = RandomBytes(random_, 1 << 20);
    std::string new_bytes = ModifiedCopy(random_, old_bytes);
    size_t patch_size = RoundTrip(old_bytes, new_bytes);
    // About 6 KiB of the new file is new; the rest must cost next to nothing.
    EXPECT_LT(patch_size, new_bytes.size() / 50) << "trial " << trial;
  }
}

TEST_F(PatchGeneratorTest, TheCommandLineToolWritesAPatch) {
  std::string old_bytes = StructuredBytes(random_, 50000);
  std::string new_bytes = ModifiedCopy(random_, old_bytes);
  dir_.WriteFile("old", old_bytes);
  dir_.WriteFile("new", new_bytes);
  std::string command = std::string(PATCH_GENERATOR_PATH) + " " + dir_.Join("old") + " " +
                        dir_.Join("new") + " " + dir_.Join("p.patch");
  // Stops the test here on failure, since the applier below needs the patch that the tool writes.
  ASSERT_EQ(std::system(command.c_str()), 0);
  int word = 0;
  EXPECT_EQ(PatchFileStreamed(dir_.Join("old"), dir_.Join("s"), dir_.Join("p.patch"), word,
                              Md5OfText(new_bytes)),
            0);
  std::string missing = std::string(PATCH_GENERATOR_PATH) + " " + dir_.Join("none") + " " +
                        dir_.Join("new") + " " + dir_.Join("q.patch") + " 2>/dev/null";
  // A missing old file and, below, missing arguments must both show in the exit status. The
  // redirection only keeps the expected complaints out of the test's output.
  EXPECT_NE(std::system(missing.c_str()), 0);
  EXPECT_NE(std::system(PATCH_GENERATOR_PATH " 2>/dev/null"), 0);
}

}  // namespace

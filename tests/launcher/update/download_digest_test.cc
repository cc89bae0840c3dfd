#include "launcher/update/download_digest.h"

#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "launcher/update/written_prefix.h"
#include "tests/support/md5_text.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr int64_t kChunk = 1000;
constexpr int kChunks = 3;

std::string Bytes(int64_t size) {
  std::string bytes(static_cast<size_t>(size), '\0');
  for (int64_t i = 0; i < size; ++i)
    bytes[static_cast<size_t>(i)] = static_cast<char>((i * 7919) >> 3);
  return bytes;
}

void WriteAt(const std::string& path, int64_t offset, const std::string& bytes) {
  std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
  file.seekp(offset);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A piece of a chunk's range, written at the chunk's next offset.
struct Piece {
  int chunk;
  int64_t count;
};

// Writes the pieces the way the chunk tasks do and follows them with the digest. The chunks start
// at the offsets given: what lies below them was on disk before.
class DigestRun {
 public:
  DigestRun(const std::string& path, const std::string& content, std::vector<int64_t> starts)
      : path_(path), content_(content), pos_(std::move(starts)), written_(kChunk * kChunks) {
    for (int chunk = 0; chunk < kChunks; ++chunk) {
      if (pos_[chunk] <= End(chunk))
        written_.Open(chunk, pos_[chunk]);
    }
    job_ = digest_.Begin(path_);
    digest_.Advance(*job_, written_.Length());
  }

  void Write(const Piece& piece) {
    WriteAt(path_, pos_[piece.chunk], content_.substr(pos_[piece.chunk], piece.count));
    pos_[piece.chunk] += piece.count;
    if (pos_[piece.chunk] > End(piece.chunk))
      written_.Close(piece.chunk);
    else
      written_.Open(piece.chunk, pos_[piece.chunk]);
    digest_.Advance(*job_, written_.Length());
    // A digest that ran ahead of the written bytes would take in the junk there.
    digest_.WaitUntilIdle();
  }

  bool Finish(std::string& digest) {
    EXPECT_TRUE(written_.Complete());
    return digest_.Finish(*job_, digest);
  }

 private:
  static int64_t End(int chunk) { return (chunk + 1) * kChunk - 1; }

  std::string path_;
  std::string content_;
  std::vector<int64_t> pos_;
  WrittenPrefix written_;
  DownloadDigest digest_;
  std::shared_ptr<DownloadDigest::Job> job_;
};

TEST(DownloadDigest, FollowsChunksWhateverOrderTheyArriveIn) {
  struct Case {
    const char* name;
    std::vector<Piece> pieces;
  };
  const std::vector<Case> cases = {
      {"in order", {{0, 1000}, {1, 1000}, {2, 1000}}},
      {"last chunk first", {{2, 1000}, {1, 1000}, {0, 1000}}},
      {"interleaved pieces", {{1, 300}, {0, 10}, {2, 999}, {0, 990}, {1, 700}, {2, 1}}},
      {"first chunk last, in small pieces", {{1, 1000}, {2, 1000}, {0, 1}, {0, 499}, {0, 500}}},
  };
  TempDir temp;
  std::string content = Bytes(kChunk * kChunks);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = temp.Join("file.bin");
    temp.WriteFile("file.bin", std::string(content.size(), 'x'));
    DigestRun run(path, content, {0, 1000, 2000});
    for (const Piece& piece : c.pieces)
      run.Write(piece);
    std::string digest;
    ASSERT_TRUE(run.Finish(digest));
    EXPECT_EQ(digest, Md5OfText(content));
  }
}

// What was on disk before the download resumed is digested too, wrong bytes and all.
TEST(DownloadDigest, CoversWhatWasOnDiskBeforeTheResume) {
  TempDir temp;
  std::string content = Bytes(kChunk * kChunks);
  std::string path = temp.Join("file.bin");
  for (bool damaged : {false, true}) {
    SCOPED_TRACE(damaged ? "damaged" : "intact");
    std::string before = content;
    if (damaged)
      before[1500] ^= 1;
    temp.WriteFile("file.bin", before.substr(0, 1800) + std::string(1200, 'x'));
    // Chunk 0 finished before the restart; chunk 1 stopped at 1800.
    DigestRun run(path, content, {1000, 1800, 2000});
    run.Write({2, 1000});
    run.Write({1, 200});
    std::string digest;
    ASSERT_TRUE(run.Finish(digest));
    EXPECT_EQ(digest == Md5OfText(content), !damaged);
  }
}

// The digest is that of the file as it is on disk: bytes past the size count, and a file cut
// short under it cannot be digested.
TEST(DownloadDigest, DigestsTheFileToItsEndOnDisk) {
  TempDir temp;
  std::string content = Bytes(kChunk * kChunks);
  std::string path = temp.Join("file.bin");
  temp.WriteFile("file.bin", content + "tail");
  DigestRun longer(path, content, {1000, 2000, 3000});
  std::string digest;
  ASSERT_TRUE(longer.Finish(digest));
  EXPECT_EQ(digest, Md5OfText(content + "tail"));

  temp.WriteFile("file.bin", content);
  DigestRun shortened(path, content, {0, 2000, 3000});
  temp.WriteFile("file.bin", content.substr(0, 10));
  shortened.Write({0, 1000});
  EXPECT_FALSE(shortened.Finish(digest));
}

TEST(DownloadDigest, AMissingFileCannotBeDigested) {
  TempDir temp;
  DownloadDigest digest;
  auto job = digest.Begin(temp.Join("missing.bin"));
  digest.Advance(*job, 10);
  std::string text;
  EXPECT_FALSE(digest.Finish(*job, text));
}

}  // namespace

/*
 * Kills a downloading child process with SIGKILL and checks that a second run fetches only what
 * the first left open. The first run leaves game.pak.cfg behind; the ranges read from it are
 * compared with the ranges the second run asks of the mirror. The mirror's request log has to be
 * cleared between the runs, or the first run's requests would be counted too.
 */
#include <signal.h>

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "launcher/files/json_util.h"
#include "launcher/update/download_manager.h"
#include "tests/launcher/update/download_fixture.h"
#include "tests/support/child_process.h"

namespace {

// A child download with its standard output read line by line.
ChildProcess StartDownload(const std::vector<std::string>& args) {
  std::vector<std::string> words = {DOWNLOAD_CHILD_PATH};
  words.insert(words.end(), args.begin(), args.end());
  return StartChild(DOWNLOAD_CHILD_PATH, words, ".", {}, false);
}

class ResumeAfterKillTest : public DownloadFixture {};

TEST_F(ResumeAfterKillTest, FinishedChunksAreNotFetchedAgain) {
  // Two full chunks and a last one of 1 MiB make the three chunks counted below.
  const int64_t size = 2 * kChunkSize + 1024 * 1024;
  std::string content = PatternBytes(size, 31);
  std::string md5 = Publish("game.pak", content);
  mirror_a->SetFault("/game.pak", ServerFault{.bytes_per_second = 16 * 1024 * 1024});
  std::vector<std::string> args = {temp->Join("launcher"), mirror_a->BaseUrl(), "game.pak", md5,
                                   std::to_string(size)};
  {
    std::vector<std::string> watched = args;
    watched.push_back("watch");
    ChildProcess first = StartDownload(watched);
    ASSERT_TRUE(first.started());
    ASSERT_EQ(first.NextLine(120), "ready");
    first.Signal(SIGKILL);
    first.Wait();
  }
  // What the killed run recorded: the ranges still open, and at least one finished chunk.
  Json::Value recorded;
  std::string errors;
  ASSERT_TRUE(ParseJson(ReadLocal("game.pak.cfg"), recorded, errors)) << errors;
  std::vector<std::string> open_ranges;
  size_t finished = 0;
  for (const Json::Value& entry : recorded["infoList"]) {
    int64_t begin = entry["begin"].asInt64();
    int64_t end = entry["end"].asInt64();
    // A finished chunk is recorded with begin past end, so it has no bytes left to ask for.
    if (begin > end) {
      ++finished;
      continue;
    }
    // Chunk 1 starts at kChunkSize, so its begin must be larger: an open chunk resumes midway.
    EXPECT_GT(begin, entry["index"].asInt64() * kChunkSize);
    open_ranges.push_back("bytes=" + std::to_string(begin) + "-" + std::to_string(end));
  }
  ASSERT_GE(finished, 1u);
  ASSERT_EQ(open_ranges.size() + finished, 3u);
  mirror_a->ClearFaults();
  mirror_a->ClearRequests();

  ChildProcess second = StartDownload(args);
  ASSERT_TRUE(second.started());
  EXPECT_EQ(second.NextLine(120), "done 0");

  std::vector<std::string> ranges = RangesAsked(*mirror_a, "game.pak");
  // Chunks may be requested in a different order from the recorded one.
  std::sort(ranges.begin(), ranges.end());
  std::sort(open_ranges.begin(), open_ranges.end());
  EXPECT_EQ(ranges, open_ranges);
  EXPECT_EQ(Md5OfText(ReadLocal("game.pak")), md5);
  EXPECT_FALSE(LocalExists("game.pak.cfg"));
}

}  // namespace

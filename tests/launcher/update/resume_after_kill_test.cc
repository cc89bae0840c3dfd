#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "launcher/files/json_util.h"
#include "launcher/update/download_manager.h"
#include "tests/launcher/update/download_fixture.h"

extern char** environ;

namespace {

// A child download with its standard output read line by line.
class ChildDownload {
 public:
  explicit ChildDownload(const std::vector<std::string>& args) {
    int fds[2];
    if (pipe(fds) != 0)
      return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::vector<char*> argv;
    std::string program = DOWNLOAD_CHILD_PATH;
    argv.push_back(program.data());
    std::vector<std::string> copies = args;
    for (std::string& arg : copies)
      argv.push_back(arg.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ) != 0)
      pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    read_fd_ = fds[0];
  }
  ~ChildDownload() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (read_fd_ >= 0)
      close(read_fd_);
  }
  bool started() const { return pid_ > 0; }

  // The next line without its end; empty at the end of the output.
  std::string ReadLine() {
    std::string line;
    char c;
    while (read(read_fd_, &c, 1) == 1) {
      if (c == '\n')
        return line;
      line += c;
    }
    return line;
  }
  void Kill() {
    kill(pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  int read_fd_ = -1;
};

class ResumeAfterKillTest : public DownloadFixture {};

TEST_F(ResumeAfterKillTest, FinishedChunksAreNotFetchedAgain) {
  const int64_t size = 2 * kChunkSize + 1024 * 1024;
  std::string content = PatternBytes(size, 31);
  std::string md5 = Publish("game.pak", content);
  mirror_a->SetFault("/game.pak", ServerFault{.bytes_per_second = 16 * 1024 * 1024});
  std::vector<std::string> args = {temp->Join("launcher"), mirror_a->BaseUrl(), "game.pak", md5,
                                   std::to_string(size)};
  {
    std::vector<std::string> watched = args;
    watched.push_back("watch");
    ChildDownload first(watched);
    ASSERT_TRUE(first.started());
    ASSERT_EQ(first.ReadLine(), "ready");
    first.Kill();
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
    if (begin > end) {
      ++finished;
      continue;
    }
    EXPECT_GT(begin, entry["index"].asInt64() * kChunkSize);
    open_ranges.push_back("bytes=" + std::to_string(begin) + "-" + std::to_string(end));
  }
  ASSERT_GE(finished, 1u);
  ASSERT_EQ(open_ranges.size() + finished, 3u);
  mirror_a->ClearFaults();
  mirror_a->ClearRequests();

  ChildDownload second(args);
  ASSERT_TRUE(second.started());
  EXPECT_EQ(second.ReadLine(), "done 0");

  std::vector<std::string> ranges = RangesAsked(*mirror_a, "game.pak");
  std::sort(ranges.begin(), ranges.end());
  std::sort(open_ranges.begin(), open_ranges.end());
  EXPECT_EQ(ranges, open_ranges);
  EXPECT_EQ(Md5OfText(ReadLocal("game.pak")), md5);
  EXPECT_FALSE(LocalExists("game.pak.cfg"));
}

}  // namespace

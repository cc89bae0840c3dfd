#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "tests/tools/http_client.h"

extern char** environ;

namespace {

// Starts the program with its standard output on a pipe.
pid_t Spawn(std::vector<std::string> words, FILE*& output) {
  int fds[2];
  if (pipe(fds) != 0)
    return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  std::vector<char*> argv;
  for (std::string& word : words)
    argv.push_back(word.data());
  argv.push_back(nullptr);
  pid_t child = -1;
  if (posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ) != 0)
    child = -1;
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  output = fdopen(fds[0], "r");
  return child;
}

TEST(ContentServerProgramTest, ServesMirrorsOverBothSchemesUntilTerminated) {
  TempDir root;
  TempDir certificates;
  root.WriteFile("version_map.txt", "{}");
  FILE* output = nullptr;
  pid_t child = Spawn({CONTENT_SERVER_PROGRAM, "--root", root.path(), "--port", "0", "--port", "0",
                       "--https-port", "0", "--cert-dir", certificates.path()},
                      output);
  ASSERT_GT(child, 0);
  std::vector<std::string> lines;
  char line[512];
  while (fgets(line, sizeof(line), output) && std::string(line) != "ready\n")
    lines.push_back(line);
  ASSERT_EQ(lines.size(), 4u);
  int http_port = 0;
  int second_port = 0;
  int https_port = 0;
  char ca[400] = "";
  ASSERT_EQ(sscanf(lines[0].c_str(), "http %d", &http_port), 1);
  ASSERT_EQ(sscanf(lines[1].c_str(), "http %d", &second_port), 1);
  ASSERT_EQ(sscanf(lines[2].c_str(), "https %d", &https_port), 1);
  ASSERT_EQ(sscanf(lines[3].c_str(), "ca %399s", ca), 1);

  std::string first = "http://127.0.0.1:" + std::to_string(http_port) + "/";
  std::string second = "http://127.0.0.1:" + std::to_string(second_port) + "/";
  EXPECT_EQ(Fetch(second + "version_map.txt").body, "{}");
  HttpResult gate = Fetch(first + "get/urls?key=k");
  EXPECT_NE(gate.body.find("\"DlcAddr\":[\"" + first + "\",\"" + second + "\"]"), std::string::npos)
      << gate.body;
  HttpRequest secure;
  secure.url = "https://localhost:" + std::to_string(https_port) + "/version_map.txt";
  secure.ca_file = ca;
  EXPECT_EQ(Fetch(secure).body, "{}");

  kill(child, SIGTERM);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  fclose(output);
}

TEST(ContentServerProgramTest, RefusesBadArguments) {
  for (std::vector<std::string> words : std::vector<std::vector<std::string>>{
           {CONTENT_SERVER_PROGRAM},
           {CONTENT_SERVER_PROGRAM, "--root", "/tmp"},
           {CONTENT_SERVER_PROGRAM, "--root", "/tmp", "--port", "x"},
           {CONTENT_SERVER_PROGRAM, "--root", "/tmp", "--https-port", "0"},
       }) {
    FILE* output = nullptr;
    pid_t child = Spawn(words, output);
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_EQ(WEXITSTATUS(status), 2) << words.size();
    fclose(output);
  }
}

}  // namespace

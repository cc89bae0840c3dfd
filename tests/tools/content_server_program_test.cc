/*
 * Runs the content server as a separate program and checks its start-up output, its answers and
 * its exit codes. The first test reads port numbers and the authority's path from the lines
 * printed before ready, then fetches from those ports and ends the child with SIGTERM. Bad
 * arguments must make the program exit with 2.
 */
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"
#include "tests/tools/http_client.h"

namespace {

// Starts the program with its standard output on a pipe.
ChildProcess Spawn(const std::vector<std::string>& words) {
  return StartChild(words[0], words, ".", {}, false);
}

TEST(ContentServerProgramTest, ServesMirrorsOverBothSchemesUntilTerminated) {
  TempDir root;
  TempDir certificates;
  root.WriteFile("version_map.txt", "{}");
  root.WriteFile("news.html", "<p>news</p>");
  // Port 0 lets the system choose free ports, and the repeated --port asks for two mirrors, so the
  // real numbers must come from the output.
  ChildProcess child = Spawn({CONTENT_SERVER_PROGRAM, "--root", root.path(), "--port", "0",
                              "--port", "0", "--https-port", "0", "--cert-dir", certificates.path(),
                              "--activity-page", "news.html?id=1"});
  ASSERT_TRUE(child.started());
  std::vector<std::string> lines;
  // An empty line also ends the loop, and the count below then catches a start that printed too
  // little.
  for (std::string line; !(line = child.NextLine()).empty() && line != "ready";)
    lines.push_back(line);
  ASSERT_EQ(lines.size(), 4u);
  int http_port = 0;
  int second_port = 0;
  int https_port = 0;
  char ca[400] = "";
  // A line starting with https would fail here: after http, %d meets the s and sscanf returns 0.
  ASSERT_EQ(sscanf(lines[0].c_str(), "http %d", &http_port), 1);
  ASSERT_EQ(sscanf(lines[1].c_str(), "http %d", &second_port), 1);
  ASSERT_EQ(sscanf(lines[2].c_str(), "https %d", &https_port), 1);
  // 399 characters plus the terminator fill ca; %s stops at white space, so the path must have
  // none.
  ASSERT_EQ(sscanf(lines[3].c_str(), "ca %399s", ca), 1);

  std::string first = "http://127.0.0.1:" + std::to_string(http_port) + "/";
  std::string second = "http://127.0.0.1:" + std::to_string(second_port) + "/";
  EXPECT_EQ(Fetch(second + "version_map.txt").body, "{}");
  HttpResult gate = Fetch(first + "get/urls?key=k");
  EXPECT_NE(gate.body.find("\"DlcAddr\":[\"" + first + "\",\"" + second + "\"]"), std::string::npos)
      << gate.body;
  // The announcement page is named at each mirror's own address and served as a page.
  EXPECT_NE(gate.body.find("ActivityAddr\\\":\\\"" + first + "news.html?id=1"), std::string::npos)
      << gate.body;
  HttpResult page = Fetch(second + "news.html?id=1");
  EXPECT_EQ(page.body, "<p>news</p>");
  EXPECT_EQ(page.Header("Content-Type"), "text/html; charset=utf-8");
  EXPECT_EQ(Fetch(second + "version_map.txt").Header("Content-Type"), "application/octet-stream");
  HttpRequest secure;
  secure.url = "https://localhost:" + std::to_string(https_port) + "/version_map.txt";
  secure.ca_file = ca;
  EXPECT_EQ(Fetch(secure).body, "{}");

  child.Signal(SIGTERM);
  EXPECT_EQ(child.Wait(), 0);
}

TEST(ContentServerProgramTest, RefusesBadArguments) {
  // In turn: nothing given, no port, a port that is not a number, and an HTTPS port without a
  // certificate folder.
  for (std::vector<std::string> words : std::vector<std::vector<std::string>>{
           {CONTENT_SERVER_PROGRAM},
           {CONTENT_SERVER_PROGRAM, "--root", "/tmp"},
           {CONTENT_SERVER_PROGRAM, "--root", "/tmp", "--port", "x"},
           {CONTENT_SERVER_PROGRAM, "--root", "/tmp", "--https-port", "0"},
       }) {
    ChildProcess child = Spawn(words);
    ASSERT_TRUE(child.started());
    EXPECT_EQ(child.Wait(), 2) << words.size();
  }
}

}  // namespace

#pragma once

// A launcher folder as the working folder, two content-server mirrors over one content root, and
// the download manager started on them, with its messages to the main window recorded.

#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "platform/win32/windows_types.h"
#include "tests/support/md5_text.h"
#include "tests/support/temp_dir.h"
#include "tools/content_server/content_server.h"

struct FileResult {
  int user = 0;
  int code = 0;
  std::string url_path;
  std::string message;
};

struct PostedMessage {
  UINT message = 0;
  WPARAM wparam = 0;
  LPARAM lparam = 0;
};

// Bytes that differ from file to file and from offset to offset.
std::string PatternBytes(int64_t size, uint32_t seed);

class DownloadFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Stops the manager and starts it again as a new run would, with the settings as they are.
  void RestartManager();
  // Writes a served file below the content root and returns its MD5.
  std::string Publish(const std::string& name, const std::string& content);
  std::string LocalPath(const std::string& name) const;
  std::string ReadLocal(const std::string& name) const;
  bool LocalExists(const std::string& name) const;

  // Ticks the manager until count files have reported and nothing is left to transfer; false
  // when that has not happened within a generous bound.
  bool RunUntilReported(size_t count);
  // The Range headers the mirror received for a path, in order.
  std::vector<std::string> RangesAsked(ContentServer& server, const std::string& name) const;
  std::vector<PostedMessage> MessagesWithId(UINT id) const;

  static void OnFileDone(int user, int code, const std::string& url_path, const std::string& m);

  static std::vector<FileResult> results;
  static std::vector<PostedMessage> messages;

  std::unique_ptr<TempDir> temp;
  std::unique_ptr<ScopedWorkingDir> working_dir;
  std::string root;
  std::unique_ptr<ContentServer> mirror_a;
  std::unique_ptr<ContentServer> mirror_b;
};

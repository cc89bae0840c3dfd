#pragma once

// The update flow against two content-server mirrors over one content root: the first also
// answers as the directory service. The launcher folder is the working folder; the game folder
// lies beside it. The worker's launcher data is set up as the worker's start would.

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/md5_text.h"
#include "tests/support/temp_dir.h"
#include "tests/support/update_flow_harness.h"
#include "tools/content_server/content_server.h"

using FileSet = std::map<std::string, std::string>;  // name -> content

// A version map in the flat form: the "version" entry and every file's md5 and size.
std::string MapText(const std::string& version, const FileSet& files);

class UpdateFlowTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Below the content root, the launcher folder, the game folder.
  void Serve(const std::string& name, const std::string& content);
  void ServeGame(const std::string& version, const FileSet& files);
  void ServeLauncher(const std::string& version, const FileSet& files);
  void WriteLauncherFile(const std::string& name, const std::string& content);
  void WriteGameFile(const std::string& name, const std::string& content);
  void InstallGame(const std::string& version, const FileSet& files);
  std::string UpdateFile(const std::string& name) const;
  bool UpdateFileExists(const std::string& name) const;
  bool Exists(const std::string& name) const { return temp->Exists(name); }

  // The worker's start after the folders are in place.
  void StartWorker();
  void StartGameCheck();
  void StartLauncherCheck();
  size_t RequestCount(const std::string& path) const;
  static void SetFreeDiskBytes(uint64_t bytes);

  std::unique_ptr<TempDir> temp;
  std::unique_ptr<ScopedWorkingDir> working_dir;
  std::unique_ptr<ContentServer> mirror_a;  // also the directory service
  std::unique_ptr<ContentServer> mirror_b;
  std::unique_ptr<UpdateFlowHarness> flow;
  std::string game_folder;
};

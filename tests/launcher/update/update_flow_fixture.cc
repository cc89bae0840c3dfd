/*
 * Builds a complete update environment for each test: a temporary folder tree, two servers over
 * the same root, the reset launcher data and the flow harness. Tests first put files in place
 * through the Serve, Write and Install helpers, then start the worker and a check. LauncherData
 * and the disk-space probe are process-wide, so set-up assigns them anew and tear-down stops the
 * worker before the servers and folders go away.
 */
#include "tests/launcher/update/update_flow_fixture.h"

#include <atomic>

#include "base/code_page_conversion.h"
#include "launcher/data/launcher_data.h"
#include "launcher/update/download_manager.h"
#include "launcher/update/state.h"
#include "platform/win32/file_api.h"

namespace {

// Atomic because a test may change it while a check is running; it starts at 1 TiB.
std::atomic<uint64_t> g_free_disk_bytes{uint64_t{1} << 40};

bool ProbeDiskSpace(const char*, ULONGLONG* free_to_caller, ULONGLONG* total) {
  *free_to_caller = g_free_disk_bytes;
  *total = uint64_t{1} << 41;
  return true;
}

}  // namespace

std::string MapText(const std::string& version, const FileSet& files) {
  // The version travels in the md5 field with size 0, so "1_0_1" gives {"version": {"md5":
  // "1_0_1", "size": 0}}. FileSet is sorted by name, so equal sets give identical text and tests
  // can compare map files as strings.
  std::string text = "{\"version\": {\"md5\": \"" + version + "\", \"size\": 0}";
  for (const auto& [name, content] : files) {
    text += ", \"" + name + "\": {\"md5\": \"" + Md5OfText(content) +
            "\", \"size\": " + std::to_string(content.size()) + "}";
  }
  return text + "}";
}

void UpdateFlowTest::SetUp() {
  temp = std::make_unique<TempDir>();
  // The .keep files bring the otherwise empty folders into being; the launcher folder must exist
  // before it becomes the working folder.
  temp->WriteFile("launcher/save/.keep", "");
  temp->WriteFile("game/.keep", "");
  temp->WriteFile("root/.keep", "");
  game_folder = temp->Join("game");
  working_dir = std::make_unique<ScopedWorkingDir>(temp->Join("launcher"));
  for (auto* server : {&mirror_a, &mirror_b}) {
    ContentServerOptions options;
    options.root = temp->Join("root");
    *server = std::make_unique<ContentServer>(options);
    std::string error;
    ASSERT_TRUE((*server)->Start(error)) << error;
  }
  mirror_a->SetMirrors({mirror_a->BaseUrl(), mirror_b->BaseUrl()});
  SetFreeDiskBytes(uint64_t{1} << 40);
  SetDiskSpaceProbeForTesting(ProbeDiskSpace);
  PatchExtensionFlag = false;

  // The singleton outlives each test, so values changed by one test are put back here before the
  // next.
  LauncherData& data = LauncherData::GetInstance();
  data.gate_key.clear();
  data.gate_urls = {mirror_a->BaseUrl()};
  data.qa_gate = false;
  data.disable_auto_enter_game = false;
  data.dlc_urls.clear();
  data.track_url.clear();
  data.callback_url.clear();
  data.ca_file.clear();
  data.public_ip_url = mirror_a->PublicIpUrl();
  data.settings = LauncherSettings();
  data.settings.gamePath = tbase::UTF8ToUTF16(game_folder);
  data.download_record.firstInstall = true;
  data.patch_option = 2;
  data.predlc_check = false;
  data.force_update_launcher = false;
  data.delete_log_txt = false;
  data.use_web_extra_param = false;
  data.activity_addr.clear();
  data.local_ip.clear();
  data.update_blocked = false;
  data.enter_game_after_update = false;
  flow = std::make_unique<UpdateFlowHarness>();
}

void UpdateFlowTest::TearDown() {
  // googletest calls TearDown even after a fatal failure in SetUp, so the flow and either server
  // may still be null.
  if (flow) {
    flow->OnWorker([] { LauncherData::GetInstance().StopWorker(); });
    flow.reset();
  }
  SetDiskSpaceProbeForTesting(nullptr);
  if (mirror_a)
    mirror_a->Stop();
  if (mirror_b)
    mirror_b->Stop();
  // The working folder lies inside the temporary tree, so it is left before the tree is deleted.
  working_dir.reset();
  temp.reset();
}

void UpdateFlowTest::Serve(const std::string& name, const std::string& content) {
  temp->WriteFile("root/" + name, content);
}

void UpdateFlowTest::ServeGame(const std::string& version, const FileSet& files) {
  for (const auto& [name, content] : files)
    Serve(name, content);
  Serve("version_map.txt", MapText(version, files));
}

void UpdateFlowTest::ServeLauncher(const std::string& version, const FileSet& files) {
  for (const auto& [name, content] : files)
    Serve(name, content);
  Serve("launcher_version_map.txt", MapText(version, files));
}

void UpdateFlowTest::WriteLauncherFile(const std::string& name, const std::string& content) {
  temp->WriteFile("launcher/" + name, content);
}

void UpdateFlowTest::WriteGameFile(const std::string& name, const std::string& content) {
  temp->WriteFile("game/" + name, content);
}

void UpdateFlowTest::InstallGame(const std::string& version, const FileSet& files) {
  for (const auto& [name, content] : files)
    WriteGameFile(name, content);
  WriteGameFile("version_map.txt", MapText(version, files));
}

std::string UpdateFlowTest::UpdateFile(const std::string& name) const {
  return temp->ReadFile("launcher/update/" + name);
}

bool UpdateFlowTest::UpdateFileExists(const std::string& name) const {
  return temp->Exists("launcher/update/" + name);
}

void UpdateFlowTest::StartWorker() {
  flow->OnWorker([] { LauncherData::GetInstance().StartWorker(); });
}

void UpdateFlowTest::StartGameCheck() {
  // The first argument shows up as enter_game_after_update; the retry test passes false itself to
  // see the flag change.
  LauncherData::GetInstance().StartGameCheck(true, true);
}

void UpdateFlowTest::StartLauncherCheck() {
  LauncherData::GetInstance().StartLauncherCheck();
}

size_t UpdateFlowTest::RequestCount(const std::string& path) const {
  // Either mirror may serve a file, so a count of zero means that neither was asked.
  return mirror_a->RequestsFor(path).size() + mirror_b->RequestsFor(path).size();
}

void UpdateFlowTest::SetFreeDiskBytes(uint64_t bytes) {
  g_free_disk_bytes = bytes;
}

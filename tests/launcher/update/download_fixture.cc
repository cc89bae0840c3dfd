/*
 * Gives each download test a fresh folder tree, two running mirrors and a restarted manager, and
 * undoes all of it afterwards. The manager and the launcher data are process-wide singletons, so
 * SetUp resets what an earlier test could have left in them. A test publishes content, starts
 * downloads with OnFileDone as the callback, and lets RunUntilReported drive the transfers.
 * Results and messages are static because the callbacks that fill them carry no fixture pointer.
 */
#include "tests/launcher/update/download_fixture.h"

#include <chrono>

#include "launcher/data/launcher_data.h"
#include "launcher/update/download_manager.h"

std::vector<FileResult> DownloadFixture::results;
std::vector<PostedMessage> DownloadFixture::messages;

// A linear congruential generator whose top byte is taken at each step. The same seed repeats the
// same bytes, and a shorter size gives a prefix of a longer one.
std::string PatternBytes(int64_t size, uint32_t seed) {
  std::string bytes(static_cast<size_t>(size), '\0');
  uint32_t state = seed * 2654435761u + 1;
  for (int64_t i = 0; i < size; ++i) {
    state = state * 1664525u + 1013904223u;
    bytes[static_cast<size_t>(i)] = static_cast<char>(state >> 24);
  }
  return bytes;
}

void DownloadFixture::SetUp() {
  temp = std::make_unique<TempDir>();
  temp->WriteFile("launcher/save/.keep", "");
  temp->WriteFile("root/.keep", "");
  root = temp->Join("root");
  // Entered before the manager starts, because the manager opens its files by paths relative to
  // the working folder.
  working_dir = std::make_unique<ScopedWorkingDir>(temp->Join("launcher"));
  results.clear();
  messages.clear();

  for (auto* server : {&mirror_a, &mirror_b}) {
    ContentServerOptions options;
    options.root = root;
    *server = std::make_unique<ContentServer>(options);
    std::string error;
    ASSERT_TRUE((*server)->Start(error)) << error;
  }

  LauncherData& data = LauncherData::GetInstance();
  data.gate_urls.clear();
  data.dlc_urls.clear();
  data.track_url.clear();
  data.callback_url.clear();
  data.ca_file.clear();
  data.use_web_extra_param = false;
  data.settings = LauncherSettings();
  data.download_record.downloadSize = 0;
  data.download_record.downloadSpeed = 0;
  data.download_record.downloadTime = 0;
  RestartManager();
}

void DownloadFixture::RestartManager() {
  DownloadManager& manager = DownloadManager::GetInstance();
  // Stopping first makes this usable on a running manager as well as on a stopped one.
  manager.Stop();
  manager.post_to_main_window = [](UINT message, WPARAM wparam, LPARAM lparam) {
    messages.push_back(PostedMessage{message, wparam, lparam});
  };
  manager.Init();
  // Set after Init, so these mirrors are the list in force when a test begins. mirror_a is asked
  // first.
  manager.current_servers = {mirror_a->BaseUrl(), mirror_b->BaseUrl()};
}

void DownloadFixture::TearDown() {
  DownloadManager& manager = DownloadManager::GetInstance();
  manager.Stop();
  manager.post_to_main_window = nullptr;
  // Undoes a shorter stall time set by a test, which would otherwise carry over in the singleton.
  manager.stall_seconds = 60;
  // A mirror is null here if SetUp failed before creating it, since TearDown still runs then.
  if (mirror_a)
    mirror_a->Stop();
  if (mirror_b)
    mirror_b->Stop();
  // The folder is left before it is deleted.
  working_dir.reset();
  temp.reset();
}

std::string DownloadFixture::Publish(const std::string& name, const std::string& content) {
  temp->WriteFile("root/" + name, content);
  return Md5OfText(content);
}

std::string DownloadFixture::LocalPath(const std::string& name) const {
  return temp->Join("launcher/" + name);
}

std::string DownloadFixture::ReadLocal(const std::string& name) const {
  return temp->ReadFile("launcher/" + name);
}

bool DownloadFixture::LocalExists(const std::string& name) const {
  return temp->Exists("launcher/" + name);
}

bool DownloadFixture::RunUntilReported(size_t count) {
  DownloadManager& manager = DownloadManager::GetInstance();
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (std::chrono::steady_clock::now() < deadline) {
    manager.Tick();
    // The count covers results since SetUp, not since this call. Empty task lists are required
    // too, so a file that reported early does not end the wait while others transfer.
    if (results.size() >= count && manager.waiting_tasks.empty() && manager.active_tasks.empty())
      return true;
  }
  return false;
}

std::vector<std::string> DownloadFixture::RangesAsked(ContentServer& server,
                                                      const std::string& name) const {
  std::vector<std::string> ranges;
  for (const RecordedRequest& request : server.RequestsFor("/" + name))
    ranges.push_back(request.Header("Range"));
  return ranges;
}

std::vector<PostedMessage> DownloadFixture::MessagesWithId(UINT id) const {
  std::vector<PostedMessage> found;
  for (const PostedMessage& message : messages) {
    if (message.message == id)
      found.push_back(message);
  }
  return found;
}

void DownloadFixture::OnFileDone(int user,
                                 int code,
                                 const std::string& url_path,
                                 const std::string& message) {
  results.push_back(FileResult{user, code, url_path, message});
}

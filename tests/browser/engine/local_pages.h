#pragma once

// What the tests over the real engine share: pages served on loopback, each asked-for path
// noted, and the runtime started over Debian's chromium in a test's folder.

#include <httplib.h>

#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "base/code_page_conversion.h"
#include "browser/cef_manager.h"
#include "tests/support/temp_dir.h"

namespace test {

class LocalPages {
 public:
  // Path -> page text, served as HTML.
  explicit LocalPages(std::map<std::string, std::string> pages) : pages_(std::move(pages)) {
    for (const auto& entry : pages_) {
      const std::string* page = &entry.second;
      server_.Get(entry.first,
                  [this, page](const httplib::Request& request, httplib::Response& answer) {
                    Note(request.path);
                    answer.set_content(*page, "text/html");
                  });
    }
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
  }
  ~LocalPages() {
    server_.stop();
    thread_.join();
  }
  LocalPages(const LocalPages&) = delete;
  LocalPages& operator=(const LocalPages&) = delete;

  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }
  std::set<std::string> Paths() {
    std::lock_guard<std::mutex> guard(lock_);
    return paths_;
  }

 private:
  void Note(const std::string& path) {
    std::lock_guard<std::mutex> guard(lock_);
    paths_.insert(path);
  }

  const std::map<std::string, std::string> pages_;
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  std::mutex lock_;
  std::set<std::string> paths_;
};

// The runtime folder names the installed engine; its data goes below dir.
inline bool StartRealRuntime(TempDir& dir) {
  dir.WriteFile("cef/chromium", std::string(LAUNCHER_ENGINE_BINARY) + "\n");
  CefSettings settings;
  return tov_comp::CefManager::GetInstance()->Initialize(
      tbase::UTF8ToUTF16(dir.path()) + L"/cef_temp\\", settings);
}

}  // namespace test

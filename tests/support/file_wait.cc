/*
 * Waits for a file to hold wanted text by reading it again whenever inotify reports a change near
 * it. The file need not exist yet, as a missing one reads as empty. The two shorter waits pass
 * their own conditions to the first.
 */
#include "tests/support/file_wait.h"

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// IN_MOVED_TO catches a file written elsewhere and renamed into place.
constexpr uint32_t kChanges = IN_CREATE | IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_TO;

std::string ReadWhole(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// Watches the file's folder, or the nearest one above it that exists, for what changes in it.
void WatchNearestFolder(int notices, const fs::path& path) {
  // If only /tmp exists for /tmp/a/log, /tmp is watched; creating a gives a notice, and the next
  // round watches /tmp/a.
  for (fs::path folder = path.parent_path(); !folder.empty(); folder = folder.parent_path()) {
    if (inotify_add_watch(notices, folder.c_str(), kChanges) >= 0)
      return;
    // The root is its own parent, so the loop would not end without this.
    if (folder == folder.root_path())
      return;
  }
}

void DrainNotices(int notices) {
  alignas(inotify_event) char events[4096];
  // Ends because the descriptor is non-blocking. Unread notices would make the next poll return at
  // once.
  while (read(notices, events, sizeof(events)) > 0) {
  }
}

}  // namespace

std::string WaitForFileText(const std::string& path,
                            const std::function<bool(const std::string&)>& ready,
                            int seconds) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  int notices = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
  if (notices < 0)
    return std::string();
  std::string result;
  for (;;) {
    // The watch goes first, so that a change between the read and the wait is not missed.
    WatchNearestFolder(notices, fs::absolute(path));
    std::string text = ReadWhole(path);
    if (ready(text)) {
      result = text;
      break;
    }
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0)
      break;
    pollfd entry{notices, POLLIN, 0};
    // After a timeout the loop still reads the file one last time.
    if (poll(&entry, 1, static_cast<int>(left.count())) > 0)
      DrainNotices(notices);
  }
  close(notices);
  return result;
}

std::string WaitForFileText(const std::string& path, int seconds) {
  return WaitForFileText(
      path, [](const std::string& text) { return !text.empty(); }, seconds);
}

std::string WaitForFileLine(const std::string& path, const std::string& prefix, int seconds) {
  std::string found;
  WaitForFileText(
      path,
      [&](const std::string& text) {
        for (size_t start = 0; start < text.size();) {
          size_t end = text.find('\n', start);
          if (end == std::string::npos)
            return false;  // a line still being written
          if (text.compare(start, prefix.size(), prefix) == 0) {
            // Handed out through the capture, as the outer wait returns the whole text.
            found = text.substr(start, end - start);
            return true;
          }
          start = end + 1;
        }
        return false;
      },
      seconds);
  return found;
}

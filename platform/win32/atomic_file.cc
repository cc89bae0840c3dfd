/*
 * Writes content to a randomly named file beside the target, syncs it and renames it over the
 * target; a failure on the way deletes the temporary and keeps the first errno. Before each new
 * temporary, left-overs of the same target are looked up in a per-folder set shared by all threads
 * and guarded by one mutex. Names are taken out of that set while they are examined and put back
 * if they stay, and no file is deleted under the lock.
 */
#include "platform/win32/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <map>
#include <mutex>
#include <set>
#include <vector>

namespace {

constexpr char kTemporaryMark[] = ".tmp";
constexpr size_t kTemporaryMarkLength = sizeof(kTemporaryMark) - 1;
constexpr size_t kRandomLength = 6;
constexpr time_t kStaleAfterSeconds = 5 * 60;

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

bool IsLetterOrDigit(char c) {
  return IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Six letters or digits, or the older "<pid>_<n>".
bool IsTemporarySuffix(const std::string& suffix) {
  size_t letters_or_digits = 0;
  for (char c : suffix)
    letters_or_digits += IsLetterOrDigit(c);
  if (suffix.size() == kRandomLength && letters_or_digits == kRandomLength)
    return true;
  // The older form needs digits on both sides of a single underscore: "412_7" passes, while "_7",
  // "412_" and "1_2_3" do not.
  size_t underscore = suffix.find('_');
  if (underscore == std::string::npos || underscore == 0 || underscore + 1 == suffix.size())
    return false;
  for (size_t i = 0; i < suffix.size(); ++i) {
    if (i != underscore && !IsDigit(suffix[i]))
      return false;
  }
  return true;
}

// Matches the exact target only: for "a" the entry "a.b.tmpx1Y2z3" fails, because ".tmp" has to
// follow the name directly.
bool IsTemporaryOf(const std::string& entry, const std::string& name) {
  if (entry.size() <= name.size() + kTemporaryMarkLength ||
      entry.compare(0, name.size(), name) != 0 ||
      entry.compare(name.size(), kTemporaryMarkLength, kTemporaryMark) != 0) {
    return false;
  }
  return IsTemporarySuffix(entry.substr(name.size() + kTemporaryMarkLength));
}

std::mutex temporaries_lock;
// Per folder, the names that looked like temporaries when this process first wrote there. Each
// folder is listed once, so that frequent writes into a large folder stay cheap.
std::map<std::string, std::set<std::string>> known_temporaries;

std::set<std::string> ListTemporaries(const std::string& folder) {
  std::set<std::string> names;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir)
    return names;
  while (dirent* entry = ::readdir(dir)) {
    std::string name = entry->d_name;
    // The last mark counts, since the target's own name may contain ".tmp". A mark at 0 would
    // leave no target name.
    size_t mark = name.rfind(kTemporaryMark);
    if (mark != std::string::npos && mark > 0 &&
        IsTemporarySuffix(name.substr(mark + kTemporaryMarkLength))) {
      names.insert(name);
    }
  }
  ::closedir(dir);
  return names;
}

std::vector<std::string> TakeKnownTemporaries(const std::string& folder, const std::string& name) {
  bool listed = false;
  {
    std::lock_guard<std::mutex> guard(temporaries_lock);
    listed = known_temporaries.count(folder) != 0;
  }
  if (!listed) {
    // The folder is read without the lock so that other threads need not wait for the disk. If two
    // threads list it at once, emplace keeps the first set and drops the second, which could bring
    // back names already taken.
    std::set<std::string> names = ListTemporaries(folder);
    std::lock_guard<std::mutex> guard(temporaries_lock);
    known_temporaries.emplace(folder, std::move(names));
  }
  std::vector<std::string> taken;
  std::lock_guard<std::mutex> guard(temporaries_lock);
  std::set<std::string>& names = known_temporaries[folder];
  for (auto it = names.begin(); it != names.end();) {
    if (!IsTemporaryOf(*it, name)) {
      ++it;
      continue;
    }
    taken.push_back(*it);
    it = names.erase(it);
  }
  return taken;
}

bool IsStale(const struct stat& info) {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  // The modification time is wall-clock time, hence CLOCK_REALTIME. An age of 300 seconds is still
  // fresh and 301 is stale; a time in the future gives a negative age and stays fresh.
  return S_ISREG(info.st_mode) && now.tv_sec - info.st_mtim.tv_sec > kStaleAfterSeconds;
}

void RemoveStaleTemporaries(const std::string& folder, const std::string& name) {
  std::vector<std::string> kept;
  for (const std::string& entry : TakeKnownTemporaries(folder, name)) {
    std::string path = folder + "/" + entry;
    struct stat info;
    // lstat keeps a symbolic link from being judged by its target: a link is no regular file, so
    // it is never stale.
    if (::lstat(path.c_str(), &info) != 0)
      continue;  // renamed or removed by its writer
    if (IsStale(info) && ::unlink(path.c_str()) == 0)
      continue;
    // What is still fresh or could not be deleted goes back into the set, so a later write to the
    // same target tries it again.
    kept.push_back(entry);
  }
  if (kept.empty())
    return;
  std::lock_guard<std::mutex> guard(temporaries_lock);
  known_temporaries[folder].insert(kept.begin(), kept.end());
}

// Unpredictable, so that no earlier writer's left-over can take the name first.
bool RandomSuffix(std::string& suffix) {
  static const char kAlphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  unsigned char bytes[kRandomLength];
  if (::getrandom(bytes, sizeof(bytes), 0) != static_cast<ssize_t>(sizeof(bytes)))
    return false;
  suffix.clear();
  for (unsigned char byte : bytes)
    suffix += kAlphabet[byte % (sizeof(kAlphabet) - 1)];
  return true;
}

bool WriteAll(int descriptor, const std::string& content) {
  size_t done = 0;
  while (done < content.size()) {
    ssize_t put = ::write(descriptor, content.data() + done, content.size() - done);
    if (put < 0 && errno == EINTR)
      continue;
    if (put <= 0) {
      // write reports no error when it returns 0, so an errno is supplied for callers that pass it
      // on.
      if (put == 0)
        errno = ENOSPC;
      return false;
    }
    done += static_cast<size_t>(put);
  }
  return true;
}

}  // namespace

bool CreateFolders(const std::string& path) {
  // Starts at 1 so that a leading slash is not taken for a folder with an empty name: "/a/b" makes
  // "/a", then "/a/b".
  for (size_t at = 1; at <= path.size(); ++at) {
    if (at != path.size() && path[at] != '/')
      continue;
    std::string part = path.substr(0, at);
    if (::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST)
      return false;
  }
  // mkdir also fails with EEXIST when a plain file has the name, so the end result is checked to
  // be a folder.
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

int CreateTemporarySibling(const std::string& path, std::string& temporary) {
  size_t slash = path.rfind('/');
  std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (name.empty()) {
    errno = ENOENT;
    return -1;
  }
  RemoveStaleTemporaries(folder, name);
  std::string suffix;
  for (int attempt = 0; attempt < 100; ++attempt) {
    if (!RandomSuffix(suffix))
      return -1;
    std::string candidate = path + kTemporaryMark + suffix;
    int descriptor = ::open(candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (descriptor >= 0) {
      temporary = candidate;
      return descriptor;
    }
    // O_EXCL refuses a name already taken, and only that failure is worth trying another name.
    if (errno != EEXIST)
      return -1;
  }
  return -1;
}

bool ReplaceFileAtomically(const std::string& path, const std::string& content) {
  size_t slash = path.rfind('/');
  if (slash != std::string::npos && slash > 0 && !CreateFolders(path.substr(0, slash)))
    return false;
  std::string temporary;
  int descriptor = CreateTemporarySibling(path, temporary);
  if (descriptor < 0)
    return false;
  // Synced before the rename, because otherwise a crash could leave the target's name on a file
  // whose data never reached the disk.
  bool ok = WriteAll(descriptor, content) && ::fsync(descriptor) == 0;
  int error_number = errno;
  if (::close(descriptor) != 0 && ok) {
    ok = false;
    error_number = errno;
  }
  if (ok && ::rename(temporary.c_str(), path.c_str()) == 0)
    return true;
  if (ok)
    error_number = errno;
  ::unlink(temporary.c_str());
  errno = error_number;
  return false;
}

// Reads until read returns 0 and does not ask for the size, which for /sys files says nothing
// about the content's length. The output is empty when the open fails, but may hold a part of the
// file when a read fails.
bool ReadSmallFile(const std::string& path, std::string& content) {
  content.clear();
  int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0)
    return false;
  char buffer[8192];
  for (;;) {
    ssize_t got = ::read(descriptor, buffer, sizeof(buffer));
    if (got < 0 && errno == EINTR)
      continue;
    if (got < 0) {
      ::close(descriptor);
      return false;
    }
    if (got == 0)
      break;
    content.append(buffer, static_cast<size_t>(got));
  }
  ::close(descriptor);
  return true;
}

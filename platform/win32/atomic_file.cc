#include "platform/win32/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace {

bool WriteAll(int descriptor, const std::string& content) {
  size_t done = 0;
  while (done < content.size()) {
    ssize_t put = ::write(descriptor, content.data() + done, content.size() - done);
    if (put < 0 && errno == EINTR)
      continue;
    if (put <= 0) {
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
  for (size_t at = 1; at <= path.size(); ++at) {
    if (at != path.size() && path[at] != '/')
      continue;
    std::string part = path.substr(0, at);
    if (::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST)
      return false;
  }
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool ReplaceFileAtomically(const std::string& path, const std::string& content) {
  size_t slash = path.rfind('/');
  if (slash != std::string::npos && slash > 0 && !CreateFolders(path.substr(0, slash)))
    return false;
  std::string temporary = path + ".XXXXXX";
  int descriptor = ::mkstemp(temporary.data());
  if (descriptor < 0)
    return false;
  ::fchmod(descriptor, 0644);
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

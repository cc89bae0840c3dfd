/*
 * Finds the program to start by looking at the content of the runtime folder's entry: an ELF file
 * is the program itself, anything else is read as text whose first line must name an executable by
 * absolute path.
 */
#include "platform/cef/engine_binary.h"

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

namespace cef_engine {

namespace {

constexpr size_t kMaxEntryBytes = 4096;

bool IsExecutableFile(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
         ::access(path.c_str(), X_OK) == 0;
}

bool StartsWithElfHeader(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  char magic[4] = {};
  // A file shorter than four bytes fails the read and so is no ELF file.
  return file.read(magic, 4) && magic[0] == 0x7f && magic[1] == 'E' && magic[2] == 'L' &&
         magic[3] == 'F';
}

std::string FirstLine(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::string text(kMaxEntryBytes, '\0');
  file.read(text.data(), static_cast<std::streamsize>(text.size()));
  // Cut to what was read, so that a short file leaves no NUL padding in the path.
  text.resize(static_cast<size_t>(file.gcount()));
  size_t end = text.find_first_of("\r\n");
  if (end != std::string::npos)
    text.resize(end);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
    text.pop_back();
  return text;
}

}  // namespace

std::string ResolveEngineBinary(const std::string& runtime_folder) {
  std::string entry = runtime_folder + "/" + kEngineEntryName;
  struct stat info;
  // stat follows links, so a link to the program passes as a regular file.
  if (::stat(entry.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
    return std::string();
  if (StartsWithElfHeader(entry))
    return IsExecutableFile(entry) ? entry : std::string();
  std::string named = FirstLine(entry);
  if (named.empty() || named[0] != '/' || !IsExecutableFile(named))
    return std::string();
  return named;
}

}  // namespace cef_engine

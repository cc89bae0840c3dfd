/*
 * Answers questions about the machine by reading small system text files, or the uname release,
 * and picking one fact out by plain text parsing. Each public reader returns false when its source
 * cannot be read or does not hold the fact in the expected form. Test sources can replace the file
 * root and the release text; one mutex guards them, and they are copied out under it so that
 * reading and parsing run unlocked.
 */
#include "platform/win32/system_facts.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <sys/utsname.h>

#include <cstdio>
#include <mutex>

#include "platform/win32/atomic_file.h"

namespace {

std::mutex sources_lock;
SystemFactSources test_sources;
bool test_sources_set = false;

// A fixed key of this program, so that its machine GUID matches no other program's.
constexpr unsigned char kApplicationKey[16] = {0x5a, 0x4f, 0x52, 0x1c, 0x8e, 0x27, 0x44, 0x61,
                                               0x9b, 0x03, 0xd6, 0x72, 0x15, 0xe8, 0xa4, 0x3f};

// The root is put straight before a path that starts with '/', so root "/tmp/t" gives
// "/tmp/t/etc/machine-id".
std::string SourcePath(const char* path) {
  std::lock_guard<std::mutex> guard(sources_lock);
  return test_sources_set ? test_sources.root + path : std::string(path);
}

std::string KernelRelease() {
  {
    std::lock_guard<std::mutex> guard(sources_lock);
    if (test_sources_set)
      return test_sources.kernel_release;
  }
  struct utsname names;
  if (::uname(&names) != 0)
    return {};
  return names.release;
}

std::string Trim(const std::string& text) {
  size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos)
    return {};
  size_t last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}

bool ParseMachineId(const std::string& text, unsigned char id[16]) {
  std::string hex = Trim(text);
  // Exactly 32 digits make the 16 bytes, so a GUID written with dashes (36 characters) is
  // rejected. Trimming first drops the file's final newline.
  if (hex.size() != 32)
    return false;
  for (int i = 0; i < 16; ++i) {
    int high = HexDigit(hex[2 * i]);
    int low = HexDigit(hex[2 * i + 1]);
    if (high < 0 || low < 0)
      return false;
    id[i] = static_cast<unsigned char>(high * 16 + low);
  }
  return true;
}

std::string GuidText(const unsigned char bytes[16]) {
  // 32 digits, 4 dashes and the terminator.
  char text[37];
  std::snprintf(text, sizeof(text),
                "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", bytes[0],
                bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8],
                bytes[9], bytes[10], bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
  return text;
}

// os-release values may be quoted and may escape characters with a backslash.
std::string UnquoteOsReleaseValue(const std::string& raw) {
  std::string value = Trim(raw);
  if (value.size() < 2 || (value[0] != '"' && value[0] != '\''))
    return value;
  char quote = value[0];
  std::string result;
  // Stops at the matching unescaped quote and drops what follows; without a closing quote the rest
  // of the value is taken. An escaped quote is kept as text: "A \"B\"" gives A "B".
  for (size_t i = 1; i < value.size() && value[i] != quote; ++i) {
    if (value[i] == '\\' && i + 1 < value.size())
      ++i;
    result += value[i];
  }
  return result;
}

bool FindOsReleaseValue(const std::string& text, const std::string& key, std::string& value) {
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos)
      end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    // Matching from the line's start and including '=' keeps NAME from matching PRETTY_NAME=. The
    // first matching line decides, even when its value is empty.
    if (line.compare(0, key.size() + 1, key + "=") != 0)
      continue;
    value = UnquoteOsReleaseValue(line.substr(key.size() + 1));
    return !value.empty();
  }
  return false;
}

bool ParseNumber(const std::string& text, size_t& at, DWORD& number) {
  size_t start = at;
  unsigned long long value = 0;
  // The bound is tested before each digit, so the 64-bit value cannot wrap however long the digits
  // run. 4294967295 is accepted and 4294967296 refused.
  while (at < text.size() && text[at] >= '0' && text[at] <= '9' && value <= 0xFFFFFFFFull) {
    value = value * 10 + static_cast<unsigned>(text[at] - '0');
    ++at;
  }
  if (at == start || value > 0xFFFFFFFFull)
    return false;
  number = static_cast<DWORD>(value);
  return true;
}

}  // namespace

void SetSystemFactSourcesForTesting(const SystemFactSources* sources) {
  std::lock_guard<std::mutex> guard(sources_lock);
  // The sources are copied, so the caller's struct need not outlive the call.
  test_sources_set = sources != nullptr;
  test_sources = sources ? *sources : SystemFactSources{};
}

bool ReadMachineGuid(std::string& guid) {
  std::string text;
  unsigned char id[16];
  if (!ReadSmallFile(SourcePath("/etc/machine-id"), text) || !ParseMachineId(text, id))
    return false;
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int digest_size = 0;
  // The machine id serves as the HMAC key and the program's constant as the message. The same two
  // inputs give the same GUID on every call, and changing the constant would change it on every
  // machine. Only the first 16 digest bytes go into the text.
  if (!HMAC(EVP_sha256(), id, sizeof(id), kApplicationKey, sizeof(kApplicationKey), digest,
            &digest_size) ||
      digest_size < 16) {
    return false;
  }
  // These overwrite only the marker bits: 0xA7 in byte 6 becomes 0x47, and 0xE5 in byte 8 becomes
  // 0xA5.
  digest[6] = static_cast<unsigned char>((digest[6] & 0x0F) | 0x40);  // version 4
  digest[8] = static_cast<unsigned char>((digest[8] & 0x3F) | 0x80);  // RFC 4122 variant
  guid = GuidText(digest);
  return true;
}

bool ReadProductName(std::string& name) {
  std::string text;
  // The second path is tried only when the first cannot be read, not when the first lacks a name.
  if (!ReadSmallFile(SourcePath("/etc/os-release"), text) &&
      !ReadSmallFile(SourcePath("/usr/lib/os-release"), text)) {
    return false;
  }
  return FindOsReleaseValue(text, "PRETTY_NAME", name) || FindOsReleaseValue(text, "NAME", name);
}

// "6.8.0-45-generic" gives 6, 8 and "0-45-generic"; "6.8" gives an empty build. The outputs are
// written only once both numbers have parsed.
bool ReadKernelVersion(DWORD& major, DWORD& minor, std::string& build) {
  std::string release = KernelRelease();
  size_t at = 0;
  DWORD first = 0;
  DWORD second = 0;
  if (!ParseNumber(release, at, first) || at >= release.size() || release[at] != '.')
    return false;
  ++at;
  if (!ParseNumber(release, at, second))
    return false;
  if (at < release.size() && release[at] == '.')
    ++at;
  major = first;
  minor = second;
  build = release.substr(at);
  return true;
}

bool ReadProcessorName(std::string& name) {
  std::string text;
  if (!ReadSmallFile(SourcePath("/proc/cpuinfo"), text))
    return false;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos)
      end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    size_t colon = line.find(':');
    // The name is trimmed because cpuinfo pads it before the colon. Splitting at the first colon
    // keeps later ones in the value.
    if (colon == std::string::npos || Trim(line.substr(0, colon)) != "model name")
      continue;
    name = Trim(line.substr(colon + 1));
    return !name.empty();
  }
  return false;
}

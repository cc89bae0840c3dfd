/*
 * Checks names, digests and version texts by scanning their characters, without touching the file
 * system. The checks share no state and refuse by returning false.
 */
#include "launcher/versions/update_path_validator.h"

namespace {

bool IsForbiddenCharacter(unsigned char c) {
  return c < 0x20 || c == 0x7F || c == ':';
}

}  // namespace

bool IsSafeRelativeName(const std::string& name) {
  if (name.empty() || name.front() == '/' || name.front() == '\\')
    return false;
  size_t start = 0;
  // The bound includes name.size() so that a trailing separator is noticed: for "a/" the second
  // round starts at 2, finds an empty segment and refuses the name.
  while (start <= name.size()) {
    size_t end = name.find_first_of("/\\", start);
    if (end == std::string::npos)
      end = name.size();
    std::string segment = name.substr(start, end - start);
    if (segment.empty() || segment == "." || segment == "..")
      return false;
    for (unsigned char c : segment) {
      if (IsForbiddenCharacter(c))
        return false;
    }
    start = end + 1;
  }
  return true;
}

bool IsValidMd5Text(const std::string& md5) {
  if (md5.size() != 32)
    return false;
  for (char c : md5) {
    bool digit = c >= '0' && c <= '9';
    bool letter = c >= 'a' && c <= 'f';
    if (!digit && !letter)
      return false;
  }
  return true;
}

bool IsValidVersionPathText(const std::string& version) {
  int parts = 0;
  size_t digits = 0;
  for (char c : version) {
    if (c == '_') {
      if (digits == 0)
        return false;
      ++parts;
      digits = 0;
      continue;
    }
    // Nine digits at most, so that each number fits a 32-bit int. "12_0_3" passes, while "1__3"
    // fails at its second underscore.
    if (c < '0' || c > '9' || ++digits > 9)
      return false;
  }
  return digits > 0 && parts == 2;
}

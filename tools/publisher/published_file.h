#pragma once

// One file of a published version: its version-map name, where it lies, its digest and size.

#include <cstdint>
#include <string>

struct PublishedFile {
  std::string name;  // relative, "/" between folders
  std::string path;  // the source file
  std::string md5;   // 32 lowercase hexadecimal digits
  int64_t size = 0;
};

// patch_generator OLD NEW PATCH: writes a patch that turns OLD into NEW.

#include <cstdio>
#include <string>

#include "tools/patch_generator/patch_generator.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s OLD NEW PATCH\n", argv[0]);
    return 2;
  }
  std::string error;
  if (!GeneratePatchFile(argv[1], argv[2], argv[3], error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  return 0;
}

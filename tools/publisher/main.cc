// Builds a content root from game folders, one per version.
//
//   publisher --output DIR --game VERSION DIR [--game VERSION DIR]...
//             [--launcher VERSION DIR] [--patch-tool PATH]
//
// The patch tool is run as "PATH OLD NEW PATCH"; without it no patches are made.

#include <cstdio>
#include <string>

#include "tools/publisher/publisher.h"

namespace {

bool ParseArguments(int argc, char** argv, PublishOptions& options) {
  for (int i = 1; i < argc; ++i) {
    std::string name = argv[i];
    int values = (name == "--game" || name == "--launcher") ? 2 : 1;
    if (i + values >= argc)
      return false;
    if (name == "--output") {
      options.output = argv[++i];
    } else if (name == "--patch-tool") {
      options.patch_tool = argv[++i];
    } else if (name == "--game") {
      GameVersionFolder game;
      game.version = argv[++i];
      game.folder = argv[++i];
      options.games.push_back(game);
    } else if (name == "--launcher") {
      options.launcher_version = argv[++i];
      options.launcher_folder = argv[++i];
    } else {
      return false;
    }
  }
  return !options.output.empty();
}

}  // namespace

int main(int argc, char** argv) {
  PublishOptions options;
  if (!ParseArguments(argc, argv, options)) {
    fprintf(stderr,
            "usage: publisher --output DIR --game VERSION DIR [--game VERSION DIR]... "
            "[--launcher VERSION DIR] [--patch-tool PATH]\n");
    return 2;
  }
  std::string error;
  if (!Publish(options, error)) {
    fprintf(stderr, "publisher: %s\n", error.c_str());
    return 1;
  }
  return 0;
}

#pragma once

// Runs the patch generator as "TOOL OLD NEW PATCH", without a shell.

#include <string>

// True when the tool exits with 0 and has written the patch file.
bool RunPatchTool(const std::string& tool,
                  const std::string& old_file,
                  const std::string& new_file,
                  const std::string& patch_file,
                  std::string& error);

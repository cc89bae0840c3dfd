#pragma once

// Finds the engine's program through the runtime folder: its entry "chromium" is a link to the
// program, or a one-line text file naming it by its absolute path.

#include <string>

namespace cef_engine {

constexpr const char kEngineEntryName[] = "chromium";

// The program's path, or empty when the entry is missing or names no executable file.
std::string ResolveEngineBinary(const std::string& runtime_folder);

}  // namespace cef_engine

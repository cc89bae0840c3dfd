#pragma once

// Writes a patch that turns an old file into a new one, in the launcher's patch container and
// payload format. The payload's triples follow exact matches found in the old file; runs that
// continue one alignment become diff bytes (new minus old, mostly zeros), the rest extra bytes.

#include <string>
#include <string_view>

// The uncompressed payload. False (error set) when a file is too large for the format.
bool MakePatchPayload(std::string_view old_bytes,
                      std::string_view new_bytes,
                      std::string& payload,
                      std::string& error);

// The payload compressed into a container.
bool MakePatchContainer(std::string_view payload, std::string& container, std::string& error);

// Reads both files and writes the container to patch_path.
bool GeneratePatchFile(const std::string& old_path,
                       const std::string& new_path,
                       const std::string& patch_path,
                       std::string& error);

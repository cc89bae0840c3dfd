#pragma once

// The in-memory patch applier: reads the whole old file, builds the whole new file in memory and
// writes it at the end. Runs on the worker thread. Its messages go to standard output.

#include <cstdint>
#include <string>

// 0 when every triple was applied into new_bytes (new_size bytes), -1 after a message.
int ApplyPatchInMemory(const uint8_t* old_bytes,
                       int64_t old_size,
                       uint8_t* new_bytes,
                       int64_t new_size,
                       const uint8_t* payload,
                       int64_t payload_length);

// Applies the patch file to old_path and writes the result to new_path, through a temporary file
// that replaces new_path only when complete and, when expected_md5 is given, when its digest
// matches. 0 success, -1 failure (new_path and old_path untouched).
int PatchFileInMemory(const std::string& old_path,
                      const std::string& new_path,
                      const std::string& patch_path,
                      const std::string& expected_md5 = std::string());
int PatchFileInMemory(const std::wstring& old_path,
                      const std::wstring& new_path,
                      const std::wstring& patch_path,
                      const std::string& expected_md5 = std::string());

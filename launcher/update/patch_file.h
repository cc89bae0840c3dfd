#pragma once

// Reading the patch container: the payload's size (4 bytes), the zlib stream's size (4 bytes),
// then the stream, all little-endian. Runs on the thread that applies the patch.

#include <cstdint>
#include <memory>

#include "platform/win32/windows_types.h"

// 1 and the payload, or -1..-7 (a read failed, fewer bytes than needed, or the stream does not
// inflate to exactly the stated size). The handle is left open.
int ReadPatchFile(HANDLE file, std::unique_ptr<uint8_t[]>& payload, int64_t& payload_length);

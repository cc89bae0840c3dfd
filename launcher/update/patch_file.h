#pragma once

// Reading the patch container: the payload's size (4 bytes), the zlib stream's size (4 bytes),
// then the stream, all little-endian. Runs on the thread that applies the patch.

#include <cstdint>
#include <memory>

#include "platform/win32/windows_types.h"

// 1 and the payload, or -1..-7 (a read failed, fewer bytes than needed, or the stream does not
// inflate to exactly the stated size). The handle is left open.
int ReadPatchFile(HANDLE file, std::unique_ptr<uint8_t[]>& payload, int64_t& payload_length);

// The two sizes, leaving the file pointer at the stream: 1, or ReadPatchFile's -1..-4, -5 when
// the file cannot be measured, -6 when the file holds fewer bytes than the stream's size.
int ReadPatchSizes(HANDLE file, uint32_t& payload_size, uint32_t& stream_size);

// False for a stated payload size that no stream of stream_size bytes can inflate to.
bool PatchSizesArePlausible(uint32_t payload_size, uint32_t stream_size);

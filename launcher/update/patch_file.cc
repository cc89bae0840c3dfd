/*
 * Turns a patch container into its inflated payload. ReadPatchFile has ReadPatchSizes take the two
 * sizes from the file pointer onward, reads the whole compressed stream, and allocates the output
 * only once PatchSizesArePlausible has accepted the stated size. The caller's payload and length
 * are written only on success.
 */
#include "launcher/update/patch_file.h"

#include <new>

#include "launcher/update/patch_format.h"
#include "launcher/update/patch_inflater.h"
#include "platform/win32/file_api.h"

namespace {

// Deflate cannot shrink data by more than about 1032 to 1, so a stated size beyond this is a lie
// and is refused before anything that large is allocated.
constexpr int64_t kMostInflatedPerByte = 1040;
constexpr int64_t kInflationSlack = 1024;

// 1 read, 0 short, -1 failed.
int ReadSize(HANDLE file, uint32_t& size) {
  uint8_t bytes[4];
  DWORD read = 0;
  if (!ReadFile(file, bytes, sizeof(bytes), &read, nullptr))
    return -1;
  if (read < sizeof(bytes))
    return 0;
  size = static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
         static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
  return 1;
}

// The bytes between the file pointer and the end of the file, or -1.
int64_t BytesLeft(HANDLE file) {
  LARGE_INTEGER size{};
  LARGE_INTEGER here{};
  LARGE_INTEGER zero{};
  if (!GetFileSizeEx(file, &size) || !SetFilePointerEx(file, zero, &here, FILE_CURRENT))
    return -1;
  return size.QuadPart - here.QuadPart;
}

}  // namespace

int ReadPatchSizes(HANDLE file, uint32_t& payload_size, uint32_t& stream_size) {
  int got = ReadSize(file, payload_size);
  // A failed read takes the odd code and a short one the even code: -1 and -2 for the first size,
  // -3 and -4 for the second.
  if (got <= 0)
    return got < 0 ? -1 : -2;
  got = ReadSize(file, stream_size);
  if (got <= 0)
    return got < 0 ? -3 : -4;
  int64_t left = BytesLeft(file);
  if (left < 0)
    return -5;
  // The limit keeps stream_size below 2^31, so stream_size + 1 in ReadPatchFile cannot wrap to
  // zero.
  if (stream_size >= kPatchSizeLimit || left < stream_size)
    return -6;
  return 1;
}

bool PatchSizesArePlausible(uint32_t payload_size, uint32_t stream_size) {
  // Widened to 64 bits before multiplying. A 10-byte stream may state at most 10 * 1040 + 1024 =
  // 11424 bytes.
  return payload_size < kPatchSizeLimit &&
         payload_size <= static_cast<int64_t>(stream_size) * kMostInflatedPerByte + kInflationSlack;
}

int ReadPatchFile(HANDLE file, std::unique_ptr<uint8_t[]>& payload, int64_t& payload_length) {
  uint32_t size = 0;
  uint32_t stream_size = 0;
  int sizes = ReadPatchSizes(file, size, stream_size);
  if (sizes != 1)
    return sizes;
  std::unique_ptr<uint8_t[]> stream(new (std::nothrow) uint8_t[stream_size + 1]);
  if (!stream)
    return -5;
  DWORD read = 0;
  if (!ReadFile(file, stream.get(), stream_size, &read, nullptr))
    return -5;
  if (read < stream_size)
    return -6;
  if (!PatchSizesArePlausible(size, stream_size))
    return -7;
  std::unique_ptr<uint8_t[]> out(new (std::nothrow) uint8_t[static_cast<size_t>(size) + 1]);
  if (!out)
    return -7;
  PatchInflater inflater(stream.get(), stream_size);
  // Read shows the stream holds at least size bytes; EndsHere shows it holds no more.
  if (!inflater.Read(out.get(), size) || !inflater.EndsHere())
    return -7;
  payload = std::move(out);
  payload_length = size;
  return 1;
}

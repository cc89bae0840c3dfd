/*
 * Chooses a decoder by the leading bytes of the data and hands it the whole block. DecodeImageFile
 * loads the file into memory and then takes the same route, so the file's extension plays no part.
 */
#include "platform/gdiplus/image_decoder.h"

#include <cstring>
#include <vector>

#include "platform/gdiplus/gif_decoder.h"
#include "platform/gdiplus/jpeg_decoder.h"
#include "platform/gdiplus/png_decoder.h"
#include "platform/win32/file_api.h"
#include "platform/win32/handle.h"

namespace image_decoding {
namespace {

// The length is tested first, so data shorter than the signature is never read past its end. The
// signature ends at its first zero byte and so cannot contain one.
bool StartsWith(const uint8_t* data, size_t size, const char* signature) {
  size_t length = std::strlen(signature);
  return size >= length && std::memcmp(data, signature, length) == 0;
}

// Ok when the whole file is in bytes, else a failure that says why it is not.
DecodeResult ReadWholeFile(const wchar_t* path, std::vector<uint8_t>& bytes) {
  ScopedHandle file(
      CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
  if (!file.valid()) {
    return DecodeFailure("the image file cannot be opened", DecodeFailureKind::kNoFile);
  }
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file.get(), &size)) {
    return DecodeFailure("the image file cannot be read", DecodeFailureKind::kUnreadableFile);
  }
  // The limit, 268435456 bytes, also keeps the size within the DWORD that ReadFile takes. A
  // negative size would turn into a huge unsigned one and be refused here too.
  if (static_cast<uint64_t>(size.QuadPart) > kMaxImageFileBytes) {
    return DecodeFailure("the image file is too large", DecodeFailureKind::kOutOfMemory);
  }
  bytes.resize(static_cast<size_t>(size.QuadPart));
  DWORD read = 0;
  // A read that succeeds but brings fewer bytes than the size promised is a failure as well, so no
  // decoder sees a tail of zeros left by resize.
  if (!ReadFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) ||
      read != bytes.size()) {
    return DecodeFailure("the image file cannot be read", DecodeFailureKind::kUnreadableFile);
  }
  return {};
}

}  // namespace

DecodeResult DecodeImage(const uint8_t* data, size_t size) {
  if (!data || size == 0) {
    return DecodeFailure("no image data");
  }
  if (StartsWith(data, size, "\x89PNG\r\n\x1a\n")) {
    return DecodePng(data, size);
  }
  if (StartsWith(data, size, "\xFF\xD8\xFF")) {
    return DecodeJpeg(data, size);
  }
  if (StartsWith(data, size, "GIF8")) {
    return DecodeGif(data, size);
  }
  return DecodeFailure("not a PNG, JPEG or GIF image", DecodeFailureKind::kUnknownFormat);
}

DecodeResult DecodeImageFile(const wchar_t* path) {
  if (!path) {
    return DecodeFailure("no image file named");
  }
  // The buffer is allocated inside the callback, so DecodeWithinMemory covers loading the file as
  // well as decoding it.
  return DecodeWithinMemory([&] {
    std::vector<uint8_t> bytes;
    DecodeResult read = ReadWholeFile(path, bytes);
    if (!read.ok()) {
      return read;
    }
    return DecodeImage(bytes.data(), bytes.size());
  });
}

}  // namespace image_decoding

#include "launcher/update/patch_streamed.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "launcher/files/file_md5.h"
#include "launcher/update/patch_block_reader.h"
#include "launcher/update/patch_cancel_flag.h"
#include "launcher/update/patch_format.h"
#include "launcher/update/patch_inflater.h"
#include "launcher/update/patch_paths.h"
#include "launcher/update/patch_stream.h"
#include "platform/win32/error_codes.h"
#include "platform/win32/handle.h"

namespace {

struct Triple {
  int64_t add = 0;
  int64_t copy = 0;
  int64_t seek = 0;
};

// The control block's triples, inflated a buffer at a time.
class TripleReader {
 public:
  TripleReader(PatchInflater& inflater, int64_t payload_length)
      : inflater_(inflater), payload_length_(payload_length) {}

  // False when fewer payload bytes than a triple are left, or the stream breaks.
  bool Next(Triple& triple) {
    if (payload_length_ - cursor_ < kPatchTripleSize)
      return false;
    if (buffered_end_ - cursor_ < kPatchTripleSize && !Refill())
      return false;
    const uint8_t* bytes = buffer_.get() + (cursor_ - buffered_start_);
    triple.add = DecodePatchInteger(bytes);
    triple.copy = DecodePatchInteger(bytes + kPatchIntegerSize);
    triple.seek = DecodePatchInteger(bytes + 2 * kPatchIntegerSize);
    cursor_ += kPatchTripleSize;
    return true;
  }

 private:
  static constexpr int64_t kBufferSize = 65536 - 65536 % kPatchTripleSize;

  // Keeps the unread bytes and inflates on from the end of the buffer.
  bool Refill() {
    int64_t kept = buffered_end_ - cursor_;
    std::memmove(buffer_.get(), buffer_.get() + (cursor_ - buffered_start_),
                 static_cast<size_t>(kept));
    int64_t wanted = std::min(kBufferSize - kept, payload_length_ - buffered_end_);
    if (!inflater_.Read(buffer_.get() + kept, wanted))
      return false;
    buffered_start_ = cursor_;
    buffered_end_ += wanted;
    return true;
  }

  PatchInflater& inflater_;
  int64_t payload_length_;
  int64_t cursor_ = kPatchHeaderSize;
  int64_t buffered_start_ = kPatchHeaderSize;
  int64_t buffered_end_ = kPatchHeaderSize;
  std::unique_ptr<uint8_t[]> buffer_ = std::make_unique<uint8_t[]>(kBufferSize);
};

class StreamedApplication {
 public:
  StreamedApplication(HANDLE old_file,
                      int64_t old_size,
                      HANDLE new_file,
                      int64_t new_size,
                      PatchStream& payload,
                      const PatchHeader& header)
      : old_file_(old_file),
        old_size_(old_size),
        new_file_(new_file),
        new_size_(new_size),
        triples_(payload.header_inflater(), payload.payload_length()),
        diff_(payload.AddInflater(),
              payload.payload_length(),
              kPatchHeaderSize + header.control_length),
        extra_(payload.AddInflater(),
               payload.payload_length(),
               kPatchHeaderSize + header.control_length + header.diff_length) {}

  // 0, or the PatchStepCode of the failed triple.
  int Run(uint8_t* work, uint8_t* second_work) {
    while (new_position_ < new_size_) {
      int code = ApplyTriple(work, second_work);
      if (code != 0)
        return code;
    }
    return 0;
  }

 private:
  int ApplyTriple(uint8_t* work, uint8_t* second_work) {
    Triple triple;
    if (!triples_.Next(triple))
      return kPatchStepNoTriple;
    int64_t end = 0;
    if (triple.add < 0 || triple.copy < 0 || !CheckedAdd(new_position_, triple.add, end) ||
        end > new_size_)
      return kPatchStepBadAdd;
    if (triple.add > 0 && (old_position_ < 0 || old_position_ > old_size_))
      return kPatchStepSeekOutsideOld;
    if (diff_.Run(triple.add, new_file_, new_position_, old_file_, old_size_, old_position_, work,
                  second_work) != triple.add)
      return kPatchStepDiffRunFailed;
    new_position_ = end;
    if (!CheckedAdd(new_position_, triple.copy, end) || end > new_size_)
      return kPatchStepCopyPastEnd;
    if (extra_.Run(triple.copy, new_file_, new_position_, nullptr, old_size_, 0, work, nullptr) !=
        triple.copy)
      return kPatchStepExtraRunFailed;
    if (PatchCancelFlag.load())
      return kPatchStepCancelled;
    int64_t old_end = 0;
    if (!CheckedAdd(old_position_, triple.add, old_end) ||
        !CheckedAdd(old_end, triple.seek, old_position_))
      return kPatchStepSeekOutsideOld;
    new_position_ = end;
    return 0;
  }

  HANDLE old_file_;
  int64_t old_size_;
  HANDLE new_file_;
  int64_t new_size_;
  TripleReader triples_;
  PatchBlockReader diff_;
  PatchBlockReader extra_;
  int64_t new_position_ = 0;
  int64_t old_position_ = 0;
};

// The application's result once the stream is known to be sound; a stream that does not
// inflate to exactly its stated size fails the container as a whole, whatever else went wrong.
int Settle(PatchStream& payload, int result) {
  return payload.Verify() ? result : -1;
}

template <typename Path>
int ApplyToTemporary(PatchStream& payload,
                     const PatchHeader& header,
                     const Path& old_path,
                     const Path& new_path,
                     const Path& temp_path,
                     int& error) {
  ScopedHandle old_file(patch_paths::OpenExisting(old_path));
  LARGE_INTEGER old_size{};
  if (!old_file.valid() || !GetFileSizeEx(old_file.get(), &old_size))
    return -3;
  // The output is always a fresh temporary file; patching a file onto itself is refused.
  if (patch_paths::SameFile(old_path, new_path))
    return -4;
  patch_paths::Delete(temp_path);
  ScopedHandle new_file(patch_paths::CreateFresh(temp_path));
  if (!new_file.valid())
    return -4;
  error = 0;
  return ApplyPatchStreamed(old_file.get(), old_size.QuadPart, new_file.get(), header.new_size,
                            payload, error);
}

template <typename Path>
int PatchFileStreamedAt(const Path& old_path,
                        const Path& new_path,
                        const Path& patch_path,
                        int& error,
                        const std::string& expected_md5) {
  ScopedHandle patch(patch_paths::OpenExisting(patch_path));
  if (!patch.valid()) {
    error = static_cast<int>(GetLastError());
    return -1;
  }
  PatchStream payload;
  if (payload.Open(patch.get()) != 1)
    return -1;
  PatchHeader header;
  if (CheckPatchHeader(payload.header(), payload.payload_length(), header) !=
      PatchHeaderCheck::kValid)
    return Settle(payload, -2);
  Path temp_path = patch_paths::OutputTempPath(new_path);
  // The error word changes only when the container is sound.
  int word = error;
  int result =
      Settle(payload, ApplyToTemporary(payload, header, old_path, new_path, temp_path, word));
  if (result != -1)
    error = word;
  if (result == 0 && !expected_md5.empty()) {
    std::string digest;
    int64_t size = 0;
    if (!FileMd5Equals(patch_paths::Utf8(temp_path), expected_md5, digest, size))
      result = kPatchDigestMismatch;
  }
  if (result == 0 && !patch_paths::Replace(temp_path, new_path))
    result = -4;
  if (result != 0)
    patch_paths::Delete(temp_path);
  return result;
}

}  // namespace

int ApplyPatchStreamed(HANDLE old_file,
                       int64_t old_size,
                       HANDLE new_file,
                       int64_t new_size,
                       PatchStream& payload,
                       int& error) {
  PatchHeader header;
  int64_t payload_length = payload.payload_length();
  if (CheckPatchHeader(payload.header(), payload_length, header) != PatchHeaderCheck::kValid ||
      new_size != header.new_size)
    return -6;
  int64_t diff_start = kPatchHeaderSize + header.control_length;
  if (diff_start > payload_length)
    return -8;
  if (diff_start + header.diff_length > payload_length)
    return -9;
  // A piece never exceeds the new size nor the payload, so buffers beyond either are never used.
  size_t buffer_size = static_cast<size_t>(
      std::clamp<int64_t>(std::min(new_size, payload_length), 1, kPatchPieceSize));
  std::unique_ptr<uint8_t[]> work(new (std::nothrow) uint8_t[buffer_size]);
  if (!work)
    return -10;
  std::unique_ptr<uint8_t[]> second_work(new (std::nothrow) uint8_t[buffer_size]);
  if (!second_work)
    return -11;
  StreamedApplication application(old_file, old_size, new_file, new_size, payload, header);
  int code = application.Run(work.get(), second_work.get());
  if (code == 0)
    return 0;
  error = code;
  return -12;
}

int PatchFileStreamed(const std::string& old_path,
                      const std::string& new_path,
                      const std::string& patch_path,
                      int& error,
                      const std::string& expected_md5) {
  return PatchFileStreamedAt(old_path, new_path, patch_path, error, expected_md5);
}

int PatchFileStreamed(const std::wstring& old_path,
                      const std::wstring& new_path,
                      const std::wstring& patch_path,
                      int& error,
                      const std::string& expected_md5) {
  return PatchFileStreamedAt(old_path, new_path, patch_path, error, expected_md5);
}

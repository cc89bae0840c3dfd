#include "launcher/update/patch_streamed.h"

#include <algorithm>
#include <memory>
#include <new>

#include "launcher/files/file_md5.h"
#include "launcher/update/patch_block_reader.h"
#include "launcher/update/patch_cancel_flag.h"
#include "launcher/update/patch_format.h"
#include "launcher/update/patch_inflater.h"
#include "launcher/update/patch_paths.h"
#include "launcher/update/patch_stream.h"
#include "launcher/update/patch_triple_reader.h"
#include "platform/win32/error_codes.h"
#include "platform/win32/handle.h"

namespace {

// Applies the triples in two passes, so that each block is inflated once: first every diff run
// with every check of the triples in their order (the extra runs only counted against the
// payload), then every extra run into the gaps left for it, read on by the same inflater from
// where the diff runs stopped. The first failing triple gives its code as if each triple had been
// applied whole in turn; only a failed write of an extra run can come after a later triple's
// checks, and any failure leaves the new file unfinished either way.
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
        payload_(payload),
        extra_start_(kPatchHeaderSize + header.control_length + header.diff_length),
        triples_(payload.header_inflater(), payload.payload_length()),
        diff_inflater_(payload.AddInflater()),
        diff_(diff_inflater_, payload.payload_length(), kPatchHeaderSize + header.control_length),
        extra_cursor_(extra_start_) {}

  // 0, or the PatchStepCode of the failed triple.
  int Run(uint8_t* work, uint8_t* second_work) {
    while (new_position_ < new_size_) {
      int code = ApplyDiffRun(work, second_work);
      if (code != 0)
        return code;
      ++triple_count_;
    }
    return ApplyExtraRuns(work);
  }

 private:
  int ApplyDiffRun(uint8_t* work, uint8_t* second_work) {
    PatchTriple triple;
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
    if (triple.copy > payload_.payload_length() - extra_cursor_)
      return kPatchStepExtraRunFailed;
    extra_cursor_ += triple.copy;
    if (PatchCancelFlag.load())
      return kPatchStepCancelled;
    int64_t old_end = 0;
    if (!CheckedAdd(old_position_, triple.add, old_end) ||
        !CheckedAdd(old_end, triple.seek, old_position_))
      return kPatchStepSeekOutsideOld;
    new_position_ = end;
    return 0;
  }

  // Every triple accepted by the first pass, once more, for its extra run.
  int ApplyExtraRuns(uint8_t* work) {
    // The diff runs usually end where the extra block starts; when they read on past it, the
    // extra block needs an inflater of its own.
    PatchInflater& inflater =
        diff_inflater_.position() <= extra_start_ ? diff_inflater_ : payload_.AddInflater();
    PatchBlockReader extra(inflater, payload_.payload_length(), extra_start_);
    PatchTripleReader triples(payload_.AddInflater(), payload_.payload_length());
    int64_t new_position = 0;
    for (int64_t i = 0; i < triple_count_; ++i) {
      PatchTriple triple;
      if (!triples.Next(triple))
        return kPatchStepExtraRunFailed;
      new_position += triple.add;
      if (extra.Run(triple.copy, new_file_, new_position, nullptr, old_size_, 0, work, nullptr) !=
          triple.copy)
        return kPatchStepExtraRunFailed;
      if (PatchCancelFlag.load())
        return kPatchStepCancelled;
      new_position += triple.copy;
    }
    return 0;
  }

  HANDLE old_file_;
  int64_t old_size_;
  HANDLE new_file_;
  int64_t new_size_;
  PatchStream& payload_;
  int64_t extra_start_;
  PatchTripleReader triples_;
  PatchInflater& diff_inflater_;
  PatchBlockReader diff_;
  int64_t extra_cursor_;
  int64_t triple_count_ = 0;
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

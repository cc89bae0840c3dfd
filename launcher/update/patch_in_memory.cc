/*
 * Applies a patch with the old file, the payload and the new file all held in memory.
 * PatchFileInMemoryAt loads the payload, checks its header, loads the old file, bounds the new
 * size by what the payload can supply, and then lets ApplyPatchInMemory fill the new buffer.
 * InMemoryApplication does that filling, one control triple at a time. WriteNewFile then stores
 * the result under a temporary name and moves it over new_path as the last step, so a failure
 * before that leaves the target as it was.
 */
#include "launcher/update/patch_in_memory.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "base/string_printf.h"
#include "launcher/files/file_md5.h"
#include "launcher/files/file_util.h"
#include "launcher/update/patch_file.h"
#include "launcher/update/patch_format.h"
#include "launcher/update/patch_paths.h"
#include "platform/win32/handle.h"

namespace {

void Print(const std::string& text) {
  // fputs takes the text as it stands: a % in a path is not read as a format, and no newline is
  // added.
  std::fputs(text.c_str(), stdout);
}

constexpr char kCorruptPatch[] = "Corrupt patch\n";

int Corrupt() {
  Print(kCorruptPatch);
  return -1;
}

// The most new bytes a payload can yield: diff runs read from the diff block's start and extra
// runs from the extra block's start, both up to the payload's end.
int64_t MostNewBytes(const PatchHeader& header, int64_t payload_length) {
  // With a control length of 24, a diff length of 100 and a payload of 200 bytes, the blocks start
  // at 56 and 156, giving 144 + 44 = 188. Diff runs count up to the payload's end because
  // ApplyTriple bounds them there, not at the extra block.
  int64_t diff_start = kPatchHeaderSize + header.control_length;
  int64_t extra_start = diff_start + header.diff_length;
  return std::max<int64_t>(payload_length - diff_start, 0) +
         std::max<int64_t>(payload_length - extra_start, 0);
}

// The header and the block layout, with the applier's messages.
bool CheckPayload(const uint8_t* payload,
                  int64_t payload_length,
                  int64_t new_size,
                  PatchHeader& header) {
  PatchHeaderCheck check = CheckPatchHeader(payload, payload_length, header);
  if (check == PatchHeaderCheck::kTooShort) {
    Print(tbase::StringPrintf("fread(%s)", "patchfile"));
    return false;
  }
  if (check == PatchHeaderCheck::kBadMagic) {
    Print(kCorruptPatch);
    return false;
  }
  // Tested before the sign check, so a negative header size that differs from new_size gets this
  // message. The too-short case must return earlier, since it leaves the header unfilled.
  if (new_size != header.new_size) {
    Print("Corrupt param of newsize\n");
    return false;
  }
  if (check != PatchHeaderCheck::kValid) {
    Print(kCorruptPatch);
    return false;
  }
  int64_t diff_start = kPatchHeaderSize + header.control_length;
  // Equality passes: it means the block starts at the payload's end and is empty. Both lengths are
  // at most 2^31 here, so these sums cannot overflow.
  if (diff_start > payload_length) {
    Print(tbase::StringPrintf("fseeko(%s, %lld)", "patchfile", static_cast<long long>(diff_start)));
    return false;
  }
  int64_t extra_start = diff_start + header.diff_length;
  if (extra_start > payload_length) {
    Print(
        tbase::StringPrintf("fseeko(%s, %lld)", "patchfile", static_cast<long long>(extra_start)));
    return false;
  }
  return true;
}

// Walks the control triples, each of which makes a run of old plus diff bytes, then a run of extra
// bytes, then moves the old position. The buffers are borrowed and must outlive the object. The
// header must have passed CheckPayload, because the bounds tests below assume that both block
// positions start within the payload.
class InMemoryApplication {
 public:
  InMemoryApplication(const uint8_t* old_bytes,
                      int64_t old_size,
                      uint8_t* new_bytes,
                      int64_t new_size,
                      const uint8_t* payload,
                      int64_t payload_length,
                      const PatchHeader& header)
      : old_bytes_(old_bytes),
        old_size_(old_size),
        new_bytes_(new_bytes),
        new_size_(new_size),
        payload_(payload),
        payload_length_(payload_length),
        diff_position_(kPatchHeaderSize + header.control_length),
        extra_position_(diff_position_ + header.diff_length) {}

  // False for a corrupt triple.
  bool Run() {
    // A triple that yields no bytes still moves the control cursor on by 24, so the loop ends at
    // the payload's end at the latest. Triples left over once the new file is full are not read.
    while (new_position_ < new_size_) {
      if (!ApplyTriple())
        return false;
    }
    return true;
  }

 private:
  bool ApplyTriple() {
    // The limit is the payload's end, not the control block's.
    if (payload_length_ - control_cursor_ < kPatchTripleSize)
      return false;
    int64_t add = DecodePatchInteger(payload_ + control_cursor_);
    int64_t copy = DecodePatchInteger(payload_ + control_cursor_ + kPatchIntegerSize);
    int64_t seek = DecodePatchInteger(payload_ + control_cursor_ + 2 * kPatchIntegerSize);
    control_cursor_ += kPatchTripleSize;
    // Comparing against the room left avoids adding values from the patch to a position. The copy
    // length is held against its room only after the diff run, which moves new_position_.
    if (add < 0 || copy < 0 || add > new_size_ - new_position_ ||
        add > payload_length_ - diff_position_)
      return false;
    // Seeks are bounded by the old file wherever a diff run starts from them.
    if (add > 0 && (old_position_ < 0 || old_position_ > old_size_))
      return false;
    ApplyDiffRun(add);
    // A failure here leaves the diff run already written, so new_bytes_ is of no use after a false
    // return.
    if (copy > new_size_ - new_position_ || copy > payload_length_ - extra_position_)
      return false;
    std::memcpy(new_bytes_ + new_position_, payload_ + extra_position_, static_cast<size_t>(copy));
    extra_position_ += copy;
    int64_t old_end = 0;
    // From old position 100, an add of 50 and a seek of -30 lead to 120. The result may lie
    // outside the old file; that is refused only when a later triple has diff bytes to add.
    if (!CheckedAdd(old_position_, add, old_end) || !CheckedAdd(old_end, seek, old_position_))
      return false;
    new_position_ += copy;
    return true;
  }

  // Old bytes that exist are added; positions outside the old file keep the diff byte alone.
  void ApplyDiffRun(int64_t add) {
    // The diff bytes go in first and the old bytes are added on top. With old_position_ 90, add 20
    // and old_size_ 100, first is 90 and end is 100, so ten bytes get an old byte added and the
    // last ten stay as the diff has them. With add 0, end never exceeds first.
    uint8_t* target = new_bytes_ + new_position_;
    std::memcpy(target, payload_ + diff_position_, static_cast<size_t>(add));
    int64_t first = std::max<int64_t>(old_position_, 0);
    int64_t end = std::min(old_position_ + add, old_size_);
    if (end > first)
      AddPatchBytes(target + (first - old_position_), old_bytes_ + first, end - first);
    diff_position_ += add;
    new_position_ += add;
  }

  const uint8_t* old_bytes_;
  int64_t old_size_;
  uint8_t* new_bytes_;
  int64_t new_size_;
  const uint8_t* payload_;
  int64_t payload_length_;
  // Block positions are offsets from the payload's start. This one must stay declared before
  // extra_position_, whose initializer reads it.
  int64_t diff_position_;
  int64_t extra_position_;
  int64_t control_cursor_ = kPatchHeaderSize;
  int64_t new_position_ = 0;
  // May be negative or past old_size_ between triples.
  int64_t old_position_ = 0;
};

// The whole old file, or null after its message.
template <typename Path>
std::unique_ptr<char[]> ReadOldFile(const Path& old_path, int64_t& old_size) {
  ScopedHandle old_file(patch_paths::OpenExisting(old_path));
  LARGE_INTEGER size{};
  std::unique_ptr<char[]> bytes;
  uint64_t read = 0;
  // Held in memory whole, so it must stay within the format's sizes.
  if (old_file.valid() && GetFileSizeEx(old_file.get(), &size) && size.QuadPart >= 0 &&
      size.QuadPart < kPatchSizeLimit)
    bytes = ReadFileToBuffer(old_file.Release(), static_cast<uint64_t>(size.QuadPart), read);
  // One message covers a file that cannot be opened, measured or read and one that is too large.
  if (!bytes) {
    Print(tbase::StringPrintf("old file: %s", patch_paths::Utf8(old_path).c_str()));
    return nullptr;
  }
  old_size = size.QuadPart;
  return bytes;
}

// Writes the new bytes through a temporary file that replaces new_path only when complete.
template <typename Path>
int WriteNewFile(const Path& new_path,
                 const uint8_t* bytes,
                 int64_t size,
                 const std::string& expected_md5) {
  std::string name = patch_paths::Utf8(new_path);
  Path temp_path = patch_paths::OutputTempPath(new_path);
  // A file left by an interrupted run would make CreateFresh fail, as it uses CREATE_NEW.
  patch_paths::Delete(temp_path);
  ScopedHandle file(patch_paths::CreateFresh(temp_path));
  if (!file.valid()) {
    Print(tbase::StringPrintf("failed to write new file: %s", name.c_str()));
    return -1;
  }
  DWORD written = 0;
  // A decoded new size is at most 2^31, so the cast to DWORD loses nothing.
  BOOL wrote = WriteFile(file.get(), bytes, static_cast<DWORD>(size), &written, nullptr);
  // The handle shares access with nobody, so it has to be closed before the file can be opened for
  // its digest or moved.
  file.Close();
  std::string failure;
  if (!wrote)
    failure = tbase::StringPrintf("failed to write to new file: %s", name.c_str());
  else if (written != size)
    failure = tbase::StringPrintf("failed to write to new file: %s, diff size(%u:%u)", name.c_str(),
                                  written, static_cast<unsigned>(size));
  std::string digest;
  int64_t digest_size = 0;
  // Each step from here runs only while failure is empty, so the first problem is the one printed.
  // An empty expected_md5 skips the comparison.
  if (failure.empty() && !expected_md5.empty() &&
      !FileMd5Equals(patch_paths::Utf8(temp_path), expected_md5, digest, digest_size))
    failure = tbase::StringPrintf("new file md5 mismatch: %s", name.c_str());
  if (failure.empty() && !patch_paths::Replace(temp_path, new_path))
    failure = tbase::StringPrintf("failed to write new file: %s", name.c_str());
  if (failure.empty())
    return 0;
  patch_paths::Delete(temp_path);
  Print(failure);
  return -1;
}

template <typename Path>
int PatchFileInMemoryAt(const Path& old_path,
                        const Path& new_path,
                        const Path& patch_path,
                        const std::string& expected_md5) {
  std::unique_ptr<uint8_t[]> payload;
  int64_t payload_length = 0;
  {
    // The inner scope lets go of the patch file as soon as the payload is in memory.
    ScopedHandle patch(patch_paths::OpenExisting(patch_path));
    if (!patch.valid() || ReadPatchFile(patch.get(), payload, payload_length) <= 0)
      return -1;
  }
  PatchHeader header;
  // Done before the old file is loaded, so a bad header costs no large read. It also lets the
  // message name the real patch path, where CheckPayload prints a fixed word.
  PatchHeaderCheck check = CheckPatchHeader(payload.get(), payload_length, header);
  if (check == PatchHeaderCheck::kTooShort) {
    Print(tbase::StringPrintf("fread(%s)", patch_paths::Utf8(patch_path).c_str()));
    return -1;
  }
  if (check != PatchHeaderCheck::kValid)
    return Corrupt();
  int64_t old_size = 0;
  std::unique_ptr<char[]> old_bytes = ReadOldFile(old_path, old_size);
  if (!old_bytes)
    return -1;
  // A new size the payload cannot fill is refused before it is allocated.
  bool fits = CheckPayload(payload.get(), payload_length, header.new_size, header);
  // CheckPayload was given the header's own new size, so its size mismatch cannot arise here.
  // MostNewBytes then catches a header that claims, say, 1000 new bytes from a payload able to
  // yield 188.
  if (fits && header.new_size > MostNewBytes(header, payload_length)) {
    Print(kCorruptPatch);
    fits = false;
  }
  if (!fits) {
    Print("bapatch failed:");
    return -1;
  }
  std::unique_ptr<uint8_t[]> new_bytes(new (std::nothrow)
                                           uint8_t[static_cast<size_t>(header.new_size) + 1]);
  if (!new_bytes) {
    Print("Failed to allocate memory for new");
    return -1;
  }
  // Repeats the header checks, since it can also be called directly. Its own message comes out
  // before the one below.
  if (ApplyPatchInMemory(reinterpret_cast<const uint8_t*>(old_bytes.get()), old_size,
                         new_bytes.get(), header.new_size, payload.get(), payload_length) != 0) {
    Print("bapatch failed:");
    return -1;
  }
  // Only the new bytes are needed from here, so the other two buffers are freed before the write.
  payload.reset();
  old_bytes.reset();
  return WriteNewFile(new_path, new_bytes.get(), header.new_size, expected_md5);
}

}  // namespace

int ApplyPatchInMemory(const uint8_t* old_bytes,
                       int64_t old_size,
                       uint8_t* new_bytes,
                       int64_t new_size,
                       const uint8_t* payload,
                       int64_t payload_length) {
  PatchHeader header;
  if (!CheckPayload(payload, payload_length, new_size, header))
    return -1;
  // From this point a failure can leave new_bytes partly filled.
  InMemoryApplication application(old_bytes, old_size, new_bytes, new_size, payload, payload_length,
                                  header);
  if (!application.Run())
    return Corrupt();
  return 0;
}

// Both overloads meet in one template; the path type selects the narrow or wide calls in
// patch_paths.
int PatchFileInMemory(const std::string& old_path,
                      const std::string& new_path,
                      const std::string& patch_path,
                      const std::string& expected_md5) {
  return PatchFileInMemoryAt(old_path, new_path, patch_path, expected_md5);
}

int PatchFileInMemory(const std::wstring& old_path,
                      const std::wstring& new_path,
                      const std::wstring& patch_path,
                      const std::string& expected_md5) {
  return PatchFileInMemoryAt(old_path, new_path, patch_path, expected_md5);
}

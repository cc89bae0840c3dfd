/*
 * Compares two files and builds a compressed patch that recreates the new one from the old.
 * SegmentFinder walks the new bytes once and yields segments in ascending new position; Payload
 * turns them into control triples, a diff block and an extra block; MakePatchContainer compresses
 * the result and puts both sizes in front. Segments hold positions only, so the finder and Payload
 * must be given the same two byte views. GeneratePatchFile runs the steps in order and stops at
 * the first that fails.
 */
#include "tools/patch_generator/patch_generator.h"

#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "launcher/update/patch_format.h"
#include "tools/patch_generator/match_finder.h"

namespace {

// Bytes continuing the current alignment that are enough to keep following it.
constexpr int64_t kContinuation = 8;

// New bytes [new_start, new_start + length) built on old bytes from old_start.
struct Segment {
  int64_t new_start = 0;
  int64_t old_start = 0;
  int64_t length = 0;
};

// Compares eight bytes at a time, then single bytes to find the exact end inside a differing group
// or a short tail: 21 equal bytes take two groups and five single steps.
int64_t MatchLength(std::string_view old_bytes,
                    int64_t old_at,
                    std::string_view new_bytes,
                    int64_t new_at) {
  int64_t most = std::min<int64_t>(old_bytes.size() - old_at, new_bytes.size() - new_at);
  int64_t length = 0;
  while (length + 8 <= most && std::memcmp(old_bytes.data() + old_at + length,
                                           new_bytes.data() + new_at + length, 8) == 0)
    length += 8;
  while (length < most && old_bytes[old_at + length] == new_bytes[new_at + length])
    ++length;
  return length;
}

// Exact matches, merged while they keep one alignment; the bytes between two merged matches
// become diff bytes too.
class SegmentFinder {
 public:
  SegmentFinder(std::string_view old_bytes, std::string_view new_bytes)
      : old_(old_bytes), new_(new_bytes), finder_(old_bytes) {}

  // Works once per SegmentFinder, since the segments are moved out at the end. The current
  // alignment is tried before the index, so a changed byte or two inside a long match usually
  // extends one segment instead of starting another.
  std::vector<Segment> Find() {
    int64_t at = 0;
    int64_t size = static_cast<int64_t>(new_.size());
    while (at < size) {
      int64_t length = Continue(at);
      if (length == 0)
        length = Jump(at);
      // An unmatched byte stays unclaimed until a Continue spans it or a Jump reaches back over
      // it; otherwise Payload sends it as an extra byte.
      at += length > 0 ? length : 1;
    }
    return std::move(segments_);
  }

 private:
  // The current alignment's match at at, added to the last segment; 0 when too short.
  int64_t Continue(int64_t at) {
    if (segments_.empty())
      return 0;
    Segment& last = segments_.back();
    // The new position carried over to the old file at the last segment's offset: with new_start
    // 100 and old_start 40, at 153 gives 93.
    int64_t old_at = at - last.new_start + last.old_start;
    if (old_at < 0 || old_at >= static_cast<int64_t>(old_.size()))
      return 0;
    int64_t length = MatchLength(old_, old_at, new_, at);
    if (length < kContinuation)
      return 0;
    // Measured from the segment's start, so skipped bytes fall inside it: if that segment ended at
    // 150 and 20 bytes match from 153, its length grows from 50 to 73.
    last.length = at + length - last.new_start;
    return length;
  }

  // A match found through the index, extended backwards over unclaimed bytes; a new segment.
  int64_t Jump(int64_t at) {
    int64_t old_at = finder_.Find(new_, at);
    if (old_at < 0)
      return 0;
    int64_t length = MatchLength(old_, old_at, new_, at);
    // Backward growth stops at the end of the last segment; this keeps segments from overlapping
    // and the copy lengths in Payload from going negative.
    int64_t floor = segments_.empty() ? 0 : segments_.back().new_start + segments_.back().length;
    int64_t back = 0;
    while (at - back > floor && old_at - back > 0 && new_[at - back - 1] == old_[old_at - back - 1])
      ++back;
    segments_.push_back({at - back, old_at - back, length + back});
    // The backward bytes are left out of the result because Find has already stepped past them.
    return length;
  }

  std::string_view old_;
  std::string_view new_;
  MatchFinder finder_;
  std::vector<Segment> segments_;
};

void AppendInteger(std::string& out, int64_t value) {
  uint8_t bytes[kPatchIntegerSize];
  EncodePatchInteger(value, bytes);
  out.append(reinterpret_cast<const char*>(bytes), sizeof(bytes));
}

void AppendTriple(std::string& control, int64_t add, int64_t copy, int64_t seek) {
  AppendInteger(control, add);
  AppendInteger(control, copy);
  AppendInteger(control, seek);
}

// Appends the new bytes, then subtracts the old ones in place, modulo 256: new 0x01 over old 0xFF
// stores 0x02, and equal bytes store 0.
void AppendDiff(std::string& diff,
                std::string_view old_bytes,
                std::string_view new_bytes,
                const Segment& segment) {
  size_t start = diff.size();
  diff.append(new_bytes.substr(segment.new_start, segment.length));
  char* target = diff.data() + start;
  const char* old_at = old_bytes.data() + segment.old_start;
  for (int64_t i = 0; i < segment.length; ++i)
    target[i] =
        static_cast<char>(static_cast<uint8_t>(target[i]) - static_cast<uint8_t>(old_at[i]));
}

// Each triple holds an add length, a copy length and a seek. Segments (new 10, old 4, length 20)
// and (new 35, old 50, length 5) with a new size of 40 give 0/10/4, 20/5/26 and 5/0/0: 25 diff
// bytes and 15 extra bytes, together the new size.
std::string Payload(std::string_view old_bytes,
                    std::string_view new_bytes,
                    const std::vector<Segment>& segments) {
  std::string control;
  std::string diff;
  std::string extra;
  int64_t new_size = static_cast<int64_t>(new_bytes.size());
  // Without segments the whole new file becomes extra bytes under a single triple, even when that
  // file is empty.
  int64_t first_start = segments.empty() ? new_size : segments.front().new_start;
  // The applier starts at old position 0; a first segment elsewhere needs a seek first.
  if (segments.empty() || first_start > 0 || segments.front().old_start > 0) {
    int64_t seek = segments.empty() ? 0 : segments.front().old_start;
    AppendTriple(control, 0, first_start, seek);
    extra.append(new_bytes.substr(0, first_start));
  }
  for (size_t i = 0; i < segments.size(); ++i) {
    const Segment& segment = segments[i];
    int64_t end = segment.new_start + segment.length;
    int64_t next_start = i + 1 < segments.size() ? segments[i + 1].new_start : new_size;
    int64_t old_end = segment.old_start + segment.length;
    // The seek counts from the end of this segment's old bytes, so it is negative when the next
    // segment lies earlier in the old file.
    int64_t seek = i + 1 < segments.size() ? segments[i + 1].old_start - old_end : 0;
    AppendTriple(control, segment.length, next_start - end, seek);
    AppendDiff(diff, old_bytes, new_bytes, segment);
    extra.append(new_bytes.substr(end, next_start - end));
  }
  std::string payload(kPatchMagic, kPatchMagicSize);
  AppendInteger(payload, static_cast<int64_t>(control.size()));
  AppendInteger(payload, static_cast<int64_t>(diff.size()));
  AppendInteger(payload, new_size);
  payload += control;
  payload += diff;
  payload += extra;
  return payload;
}

void AppendLittleEndian32(std::string& out, uint32_t value) {
  for (int i = 0; i < 4; ++i)
    out.push_back(static_cast<char>(value >> (8 * i)));
}

bool ReadFileBytes(const std::string& path, std::string& bytes, std::string& error) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    error = "cannot open " + path;
    return false;
  }
  bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  if (file.bad()) {
    error = "cannot read " + path;
    return false;
  }
  return true;
}

}  // namespace

bool MakePatchPayload(std::string_view old_bytes,
                      std::string_view new_bytes,
                      std::string& payload,
                      std::string& error) {
  // Checking the sizes before the search also keeps positions within the 32-bit entries of
  // MatchFinder's table.
  if (static_cast<int64_t>(old_bytes.size()) >= kPatchSizeLimit ||
      static_cast<int64_t>(new_bytes.size()) >= kPatchSizeLimit) {
    error = "files of 2 GiB or more cannot be patched";
    return false;
  }
  std::vector<Segment> segments = SegmentFinder(old_bytes, new_bytes).Find();
  // Segments never overlap and each covers at least one byte, so their count bounds the control
  // block; the payload must still fit the format's sizes.
  payload = Payload(old_bytes, new_bytes, segments);
  if (static_cast<int64_t>(payload.size()) >= kPatchSizeLimit) {
    error = "the patch would reach 2 GiB";
    return false;
  }
  return true;
}

bool MakePatchContainer(std::string_view payload, std::string& container, std::string& error) {
  // room goes in as the buffer's capacity and comes back as the number of bytes compress2 wrote;
  // only that many are appended.
  uLongf room = compressBound(static_cast<uLong>(payload.size()));
  std::vector<Bytef> stream(room);
  int result = compress2(stream.data(), &room, reinterpret_cast<const Bytef*>(payload.data()),
                         static_cast<uLong>(payload.size()), Z_DEFAULT_COMPRESSION);
  if (result != Z_OK || static_cast<int64_t>(room) >= kPatchSizeLimit) {
    error = "cannot compress the patch";
    return false;
  }
  container.clear();
  AppendLittleEndian32(container, static_cast<uint32_t>(payload.size()));
  AppendLittleEndian32(container, static_cast<uint32_t>(room));
  container.append(reinterpret_cast<const char*>(stream.data()), room);
  return true;
}

bool GeneratePatchFile(const std::string& old_path,
                       const std::string& new_path,
                       const std::string& patch_path,
                       std::string& error) {
  std::string old_bytes;
  std::string new_bytes;
  if (!ReadFileBytes(old_path, old_bytes, error) || !ReadFileBytes(new_path, new_bytes, error))
    return false;
  std::string payload;
  std::string container;
  if (!MakePatchPayload(old_bytes, new_bytes, payload, error))
    return false;
  old_bytes.clear();
  new_bytes.clear();
  if (!MakePatchContainer(payload, container, error))
    return false;
  std::ofstream out(patch_path, std::ios::binary | std::ios::trunc);
  out.write(container.data(), static_cast<std::streamsize>(container.size()));
  // Closing first flushes the buffer, so the test below catches a write that fails late as well as
  // a failed open.
  out.close();
  if (!out) {
    error = "cannot write " + patch_path;
    return false;
  }
  return true;
}

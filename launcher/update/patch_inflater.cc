/*
 * Inflates a zlib stream on demand, keeping decoder state between calls so that each Read carries
 * on where the last one stopped. Read, Skip and EndsHere all go through Inflate, which uses ISA-L
 * while isal_ exists and zlib afterwards; both decoders draw on the same input window, filled by
 * Refill. When ISA-L breaks, SwitchToZlib restarts the stream and replays it up to position_, so
 * the caller sees no seam. Any final failure sets failed_, which is never cleared.
 */
#include "launcher/update/patch_inflater.h"

#include <isa-l/igzip_lib.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "platform/win32/file_api.h"

namespace {

constexpr uint32_t kInputSize = 256 * 1024;
constexpr uint32_t kScratchSize = 256 * 1024;
// The decoders count output room in 32 bits, so larger requests are split.
constexpr int64_t kLargestPiece = int64_t{1} << 30;

}  // namespace

PatchInflater::PatchInflater(const uint8_t* stream, int64_t stream_size)
    : memory_(stream), stream_size_(stream_size), isal_(std::make_unique<inflate_state>()) {
  isal_inflate_init(isal_.get());
  // Set after isal_inflate_init, which resets the state. It makes ISA-L handle the zlib header and
  // trailer rather than expect raw deflate data.
  isal_->crc_flag = ISAL_ZLIB;
}

PatchInflater::PatchInflater(HANDLE file, int64_t stream_offset, int64_t stream_size)
    : file_(file),
      stream_offset_(stream_offset),
      stream_size_(stream_size),
      isal_(std::make_unique<inflate_state>()) {
  isal_inflate_init(isal_.get());
  isal_->crc_flag = ISAL_ZLIB;
}

PatchInflater::~PatchInflater() {
  // zlib_ is kept only after a successful inflateInit, so the two calls pair up.
  if (zlib_)
    inflateEnd(zlib_.get());
}

bool PatchInflater::Read(uint8_t* out, int64_t count) {
  if (failed_)
    return false;
  while (count > 0) {
    uint32_t produced = 0;
    Outcome outcome = Inflate(out, static_cast<uint32_t>(std::min(count, kLargestPiece)), produced);
    out += produced;
    count -= produced;
    position_ += produced;
    // The bytes produced before the break are already counted in position_. If 100 were wanted and
    // ISA-L broke after 60, zlib replays 60 and the loop asks it for the remaining 40.
    if (outcome == Outcome::kBroken && !SwitchToZlib())
      return Fail();
    if (outcome == Outcome::kEnd && count > 0)
      return Fail();
  }
  return true;
}

bool PatchInflater::Skip(int64_t count) {
  // Nothing to pass over is common; the scratch buffer waits for a real skip.
  if (count <= 0)
    return !failed_;
  if (!scratch_)
    scratch_.reset(new uint8_t[kScratchSize]);
  while (count > 0) {
    int64_t piece = std::min<int64_t>(count, kScratchSize);
    // If this Read switches to zlib, Skip is entered again with the same scratch buffer. That does
    // no harm, as the contents are dropped.
    if (!Read(scratch_.get(), piece))
      return false;
    count -= piece;
  }
  return !failed_;
}

bool PatchInflater::EndsHere() {
  // Goes round again only after a switch to zlib, which has returned to the same position.
  while (!failed_) {
    // The decoder needs output room to reveal surplus data; a byte landing here means the stream
    // is longer than expected.
    uint8_t spare = 0;
    uint32_t produced = 0;
    Outcome outcome = Inflate(&spare, 1, produced);
    if (produced > 0)
      return Fail();
    if (outcome == Outcome::kEnd)
      return true;
    if (outcome == Outcome::kBroken && !SwitchToZlib())
      return Fail();
  }
  return false;
}

PatchInflater::Outcome PatchInflater::Inflate(uint8_t* out, uint32_t count, uint32_t& produced) {
  produced = 0;
  // Remembers the end, so a finished decoder is not called again.
  if (ended_)
    return Outcome::kEnd;
  Outcome outcome =
      isal_ ? InflateWithIsal(out, count, produced) : InflateWithZlib(out, count, produced);
  ended_ = outcome == Outcome::kEnd;
  return outcome;
}

PatchInflater::Outcome PatchInflater::InflateWithIsal(uint8_t* out,
                                                      uint32_t count,
                                                      uint32_t& produced) {
  isal_->next_out = out;
  isal_->avail_out = count;
  for (;;) {
    // The result is not needed: a failed Refill leaves no input, and the progress test below then
    // reports kBroken. The decoder is still called, as it may hold output it has not yet
    // delivered.
    if (available_in_ == 0)
      Refill();
    uint32_t room_before = isal_->avail_out;
    uint32_t input_before = available_in_;
    isal_->next_in = const_cast<uint8_t*>(next_in_);
    isal_->avail_in = available_in_;
    int result = isal_inflate(isal_.get());
    next_in_ = isal_->next_in;
    available_in_ = isal_->avail_in;
    produced = count - isal_->avail_out;
    if (result != ISAL_DECOMP_OK)
      return Outcome::kBroken;
    // Tested before the room left, so an end that coincides with a full buffer is reported as
    // kEnd.
    if (isal_->block_state == ISAL_BLOCK_FINISH)
      return Outcome::kEnd;
    if (isal_->avail_out == 0)
      return Outcome::kMore;
    // No progress: the stream ends early or cannot be read.
    if (isal_->avail_out == room_before && available_in_ == input_before)
      return Outcome::kBroken;
  }
}

PatchInflater::Outcome PatchInflater::InflateWithZlib(uint8_t* out,
                                                      uint32_t count,
                                                      uint32_t& produced) {
  zlib_->next_out = out;
  zlib_->avail_out = count;
  for (;;) {
    if (available_in_ == 0)
      Refill();
    uint32_t room_before = zlib_->avail_out;
    uint32_t input_before = available_in_;
    zlib_->next_in = const_cast<Bytef*>(next_in_);
    zlib_->avail_in = available_in_;
    int result = inflate(zlib_.get(), Z_NO_FLUSH);
    next_in_ = zlib_->next_in;
    available_in_ = zlib_->avail_in;
    produced = count - zlib_->avail_out;
    if (result == Z_STREAM_END)
      return Outcome::kEnd;
    // Z_BUF_ERROR only says that this call could make no progress, so the test below decides.
    if (result != Z_OK && result != Z_BUF_ERROR)
      return Outcome::kBroken;
    if (zlib_->avail_out == 0)
      return Outcome::kMore;
    if (zlib_->avail_out == room_before && available_in_ == input_before)
      return Outcome::kBroken;
  }
}

bool PatchInflater::Refill() {
  // consumed_ counts compressed bytes loaded into the window, not those decoded.
  int64_t left = stream_size_ - consumed_;
  if (left <= 0)
    return false;
  if (memory_) {
    // A memory stream is handed over whole in one refill, so it always starts at memory_.
    next_in_ = memory_;
    available_in_ = static_cast<uint32_t>(left);
    consumed_ = stream_size_;
    return true;
  }
  if (!input_)
    input_.reset(new uint8_t[std::min<int64_t>(stream_size_, kInputSize)]);
  DWORD wanted = static_cast<DWORD>(std::min<int64_t>(left, kInputSize));
  DWORD read = 0;
  LARGE_INTEGER offset{};
  // Set for every read, because another inflater on the same handle may have moved the file
  // pointer.
  offset.QuadPart = stream_offset_ + consumed_;
  if (!SetFilePointerEx(file_, offset, nullptr, FILE_BEGIN) ||
      !ReadFile(file_, input_.get(), wanted, &read, nullptr) || read < wanted)
    return false;
  next_in_ = input_.get();
  available_in_ = wanted;
  consumed_ += wanted;
  return true;
}

// zlib stays for the streams ISA-L cannot read: the container is a zlib stream, and zlib is its
// reference reader, so a stream ISA-L gives up on is read again from its start by zlib before it
// counts as broken. (ISA-L is the more lenient of the two on damaged streams; the checksum and the
// payload's own checks stand behind it.)
bool PatchInflater::SwitchToZlib() {
  // With isal_ gone, zlib has already had its turn and the failure is final.
  if (!isal_)
    return false;
  isal_.reset();
  zlib_ = std::make_unique<z_stream_s>();
  std::memset(zlib_.get(), 0, sizeof(z_stream_s));
  if (inflateInit(zlib_.get()) != Z_OK) {
    zlib_.reset();
    return false;
  }
  consumed_ = 0;
  available_in_ = 0;
  next_in_ = nullptr;
  ended_ = false;
  // Saved and zeroed because Skip counts position_ up again through Read.
  int64_t target = position_;
  position_ = 0;
  return Skip(target);
}

bool PatchInflater::Fail() {
  failed_ = true;
  return false;
}

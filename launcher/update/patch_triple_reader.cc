/*
 * Serves triples from a sliding window over the inflated payload: Next decodes at the cursor and,
 * when less than a whole triple is left unread, has Refill move that tail to the front and inflate
 * on behind it.
 */
#include "launcher/update/patch_triple_reader.h"

#include <algorithm>
#include <cstring>

#include "launcher/update/patch_format.h"
#include "launcher/update/patch_inflater.h"

namespace {

// A whole number of triples, so a full buffer filled from a triple boundary leaves no partial
// triple behind.
constexpr int64_t kBufferSize = 65536 - 65536 % kPatchTripleSize;

}  // namespace

PatchTripleReader::PatchTripleReader(PatchInflater& inflater, int64_t payload_length)
    : inflater_(inflater),
      payload_length_(payload_length),
      cursor_(kPatchHeaderSize),
      buffered_start_(kPatchHeaderSize),
      buffered_end_(kPatchHeaderSize),
      buffer_(std::make_unique<uint8_t[]>(kBufferSize)) {}

PatchTripleReader::~PatchTripleReader() = default;

bool PatchTripleReader::Next(PatchTriple& triple) {
  // Without this check Refill could succeed near the payload's end and still leave less than a
  // triple to decode.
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

// Keeps the unread bytes and inflates on from the end of the buffer.
bool PatchTripleReader::Refill() {
  int64_t kept = buffered_end_ - cursor_;
  std::memmove(buffer_.get(), buffer_.get() + (cursor_ - buffered_start_),
               static_cast<size_t>(kept));
  int64_t wanted = std::min(kBufferSize - kept, payload_length_ - buffered_end_);
  // On the first refill the inflater may still stand inside the header, so it skips up to
  // buffered_end_ first.
  if (inflater_.position() > buffered_end_ ||
      !inflater_.Skip(buffered_end_ - inflater_.position()) ||
      !inflater_.Read(buffer_.get() + kept, wanted))
    return false;
  buffered_start_ = cursor_;
  buffered_end_ += wanted;
  return true;
}

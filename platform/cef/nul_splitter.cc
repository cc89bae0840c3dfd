/*
 * Cuts a byte stream into messages at NUL bytes. Feed gives each stretch to Append and calls
 * EndMessage at a NUL; a tail without one waits in pending_ for the next Feed.
 */
#include "platform/cef/nul_splitter.h"

#include <cstring>
#include <utility>

namespace cef_engine {

NulSplitter::NulSplitter(size_t max_bytes, MessageSink on_message, OversizeSink on_oversize)
    : max_bytes_(max_bytes),
      on_message_(std::move(on_message)),
      on_oversize_(std::move(on_oversize)) {}

void NulSplitter::Feed(const char* bytes, size_t count) {
  while (count > 0) {
    const void* nul = std::memchr(bytes, '\0', count);
    size_t length = nul ? static_cast<size_t>(static_cast<const char*>(nul) - bytes) : count;
    Append(std::string_view(bytes, length));
    if (!nul)
      return;
    EndMessage();
    bytes += length + 1;
    count -= length + 1;
  }
}

void NulSplitter::Append(std::string_view piece) {
  if (skipping_)
    return;
  // A message of exactly max_bytes_ still passes.
  if (pending_.size() + piece.size() > max_bytes_) {
    skipping_ = true;
    pending_.clear();
    pending_.shrink_to_fit();
    on_oversize_();
    return;
  }
  pending_.append(piece);
}

// The sink gets a view into pending_, which is cleared right after, so it must copy what it keeps.
void NulSplitter::EndMessage() {
  if (!skipping_)
    on_message_(pending_);
  skipping_ = false;
  pending_.clear();
}

}  // namespace cef_engine

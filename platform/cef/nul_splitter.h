#pragma once

// Cuts the engine's byte stream into messages at NUL bytes. A message that grows past the cap is
// dropped whole: its bytes are skipped up to its closing NUL and it is reported once, so one
// oversize message never costs more than the cap in memory. Used by one reader thread.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace cef_engine {

class NulSplitter {
 public:
  using MessageSink = std::function<void(std::string_view message)>;
  using OversizeSink = std::function<void()>;

  NulSplitter(size_t max_bytes, MessageSink on_message, OversizeSink on_oversize);

  void Feed(const char* bytes, size_t count);

 private:
  void Append(std::string_view piece);
  void EndMessage();

  size_t max_bytes_;
  MessageSink on_message_;
  OversizeSink on_oversize_;
  std::string pending_;
  bool skipping_ = false;
};

}  // namespace cef_engine

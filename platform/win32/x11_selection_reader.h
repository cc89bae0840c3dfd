#pragma once

// Reads another program's CLIPBOARD text: asks for UTF8_STRING, then STRING, and waits for the
// answer a short bounded time, taking only its own window's events and leaving the rest for the
// event reader. An owner that does not answer in time gives no text; text over the cap, whole
// or sent in pieces (INCR), gives none rather than a cut-off part. What comes back is made valid
// UTF-8. Called without the display lock.

#include <cstddef>
#include <optional>
#include <string>

class X11SelectionReader {
 public:
  static constexpr size_t kMaxTextBytes = size_t{1} << 20;
  // How long the owner has for each answer, and for the whole text.
  static constexpr int kAnswerMilliseconds = 200;
  static constexpr int kReadMilliseconds = 1000;

  // None when no text came.
  std::optional<std::string> Read();
};

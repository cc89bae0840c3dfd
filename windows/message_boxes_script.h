#pragma once

// Answers for boxes read from the file that LAUNCHER_MSGBOX_SCRIPT names, for runs without a
// player (tests, the demo): one answer a line, used in order, blank lines skipped. A message box
// takes "yes" or "1" as yes and anything else as no; an options box takes the index a line holds.
// Once the lines are used up, every message box gets no and every options box keeps its initial
// choice. Lives on the UI thread.

#include <deque>
#include <optional>
#include <string>

namespace launcher_windows {

class MessageBoxScript {
 public:
  // Empty when the variable is not set. A file that cannot be read gives a script without lines.
  static std::optional<MessageBoxScript> FromEnvironment();
  explicit MessageBoxScript(const std::string& text);

  // 1 or 0.
  int NextMessageBoxAnswer();
  // The line's index when it is one of the `count` options, else `selected`.
  int NextOptionsBoxAnswer(int selected, size_t count);

 private:
  std::string NextLine();

  std::deque<std::string> lines_;
};

}  // namespace launcher_windows

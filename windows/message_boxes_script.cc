/*
 * Reads the whole answer file once into a queue of trimmed lines, from which each box takes the
 * front one. Both box kinds share the queue, so the order in which boxes open decides who gets
 * which line.
 */
#include "windows/message_boxes_script.h"

#include <charconv>
#include <sstream>

#include "launcher/files/file_util.h"
#include "platform/win32/environment_api.h"

namespace launcher_windows {

namespace {

constexpr wchar_t kScriptVariable[] = L"LAUNCHER_MSGBOX_SCRIPT";

}  // namespace

std::optional<MessageBoxScript> MessageBoxScript::FromEnvironment() {
  std::wstring path;
  if (!GetEnvironmentText(kScriptVariable, path))
    return std::nullopt;
  std::string text;
  if (!ReadWholeFileW(path, text))
    text.clear();
  return MessageBoxScript(text);
}

MessageBoxScript::MessageBoxScript(const std::string& text) {
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    // Trims only the end: "yes \r" becomes "yes", but " yes" keeps its space and counts as no.
    while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
      line.pop_back();
    if (!line.empty())
      lines_.push_back(line);
  }
}

int MessageBoxScript::NextMessageBoxAnswer() {
  std::string line = NextLine();
  return line == "yes" || line == "1" ? 1 : 0;
}

int MessageBoxScript::NextOptionsBoxAnswer(int selected, size_t count) {
  std::string line = NextLine();
  size_t index = 0;
  // The number must fill the line: with three options "2" gives 2, while "3", "-1" and "1x" give
  // the initial choice and are still used up.
  auto [end, error] = std::from_chars(line.data(), line.data() + line.size(), index);
  if (line.empty() || error != std::errc() || end != line.data() + line.size() || index >= count)
    return selected;
  return static_cast<int>(index);
}

std::string MessageBoxScript::NextLine() {
  if (lines_.empty())
    return std::string();
  std::string line = lines_.front();
  lines_.pop_front();
  return line;
}

}  // namespace launcher_windows

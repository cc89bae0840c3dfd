/*
 * Turns a command line into the Exec line of a desktop entry in the user's autostart folder, and
 * removes or looks for that file. The command is split into words, each word is quoted for Exec,
 * and the joined result is escaped once more as a string value. The order of the two escapes
 * matters, since a reader undoes them in reverse.
 */
#include "platform/win32/autostart_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/win32/atomic_file.h"
#include "platform/win32/native_path.h"
#include "platform/win32/process_api.h"
#include "platform/win32/user_folders.h"

namespace {

bool QuoteWord(const std::string& word, std::string& out) {
  out += '"';
  for (unsigned char c : word) {
    // A control character such as a newline would break the one-line entry, so the word is
    // refused. The output then holds a partial result that the caller must drop.
    if (c < 0x20 || c == 0x7F)
      return false;
    if (c == '"' || c == '`' || c == '$' || c == '\\')
      out += '\\';
    // Exec reads a percent sign as the start of a field code, and doubling makes it literal.
    if (c == '%')
      out += '%';
    out += static_cast<char>(c);
  }
  out += '"';
  return true;
}

// The string escapes of a Desktop Entry value come on top of the Exec quoting.
std::string EscapeValue(const std::string& text) {
  std::string out;
  for (char c : text) {
    // A word a$b is a\$b after quoting and a\\$b in the file.
    if (c == '\\')
      out += '\\';
    out += c;
  }
  return out;
}

std::vector<std::wstring> CommandWords(const std::wstring& command) {
  struct stat info;
  std::string whole = NativePath(command.c_str());
  // An unquoted path with spaces that names an existing file stays one word instead of being
  // split.
  if (!whole.empty() && ::stat(whole.c_str(), &info) == 0 && S_ISREG(info.st_mode))
    return {command};
  return CommandLineToArgvW(command);
}

}  // namespace

std::string AutostartFilePath() {
  std::string folder = GetUserConfigFolder();
  if (folder.empty())
    return {};
  return folder + "/autostart/ZORLauncher.desktop";
}

bool DesktopEntryExec(const std::vector<std::wstring>& words, std::string& exec) {
  std::string quoted;
  for (const std::wstring& word : words) {
    // The program is a path and takes the file system's separators; other words stay as given.
    std::string text = quoted.empty() ? NativePath(word.c_str()) : Utf8FromWide(word);
    if (!quoted.empty())
      quoted += ' ';
    if (!QuoteWord(text, quoted))
      return false;
  }
  if (quoted.empty())
    return false;
  exec = EscapeValue(quoted);
  return true;
}

bool WriteAutostartFile(const std::wstring& command) {
  std::string path = AutostartFilePath();
  std::string exec;
  if (path.empty() || !DesktopEntryExec(CommandWords(command), exec)) {
    errno = EINVAL;
    return false;
  }
  std::string content =
      "[Desktop Entry]\nType=Application\nName=ZORLauncher\nExec=" + exec + "\nTerminal=false\n";
  return ReplaceFileAtomically(path, content);
}

bool RemoveAutostartFile() {
  std::string path = AutostartFilePath();
  if (path.empty())
    return false;
  // A file that is already absent counts as removed.
  return ::unlink(path.c_str()) == 0 || errno == ENOENT;
}

bool AutostartFileExists() {
  std::string path = AutostartFilePath();
  struct stat info;
  return !path.empty() && ::stat(path.c_str(), &info) == 0;
}

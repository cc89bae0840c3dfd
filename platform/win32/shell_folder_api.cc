// The folder picker as a child process: started with an argument vector (never through a shell),
// its standard output read through a pipe that the thread's queue watches, so that a WM_QUIT
// posted to the waiting thread still ends the wait; the child is always reaped.

#include "platform/win32/shell_folder_api.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/win32/error_codes.h"
#include "platform/win32/native_path.h"
#include "platform/win32/program_on_path.h"
#include "platform/win32/sync_api.h"

extern char** environ;

struct ITEMIDLIST {
  std::wstring path;
};

namespace {

// A picker's answer is one path; anything longer is not one.
constexpr size_t kMaxAnswerBytes = 64 * 1024;
constexpr UINT kMsgPickerOutputEnded = WM_APP + 0x3F0;

// The folder the picker opens in: the home folder when it is an absolute path.
std::string StartFolder() {
  const char* home = std::getenv("HOME");
  if (!home || home[0] != '/')
    return std::string();
  return home;
}

// Options are given in their "--name=value" form, so that a value that starts with a dash is
// never read as an option.
std::vector<std::string> PickerArguments(const std::string& program, const std::string& title) {
  std::string start = StartFolder();
  if (program.size() >= 6 && program.compare(program.size() - 6, 6, "zenity") == 0) {
    std::vector<std::string> words = {"zenity", "--file-selection", "--directory",
                                      "--title=" + title};
    if (!start.empty())
      words.push_back("--filename=" + start + "/");
    return words;
  }
  return {"kdialog", "--getexistingdirectory", start.empty() ? std::string("/") : start,
          "--title=" + title};
}

struct PickerOutput {
  int descriptor = -1;
  std::string text;
  bool ended = false;
  bool too_long = false;
};

// Called by the queue whenever it looks for messages: takes what the pipe holds without blocking.
void ReadPickerOutput(void* context) {
  auto* output = static_cast<PickerOutput*>(context);
  if (output->ended)
    return;
  char buffer[4096];
  for (;;) {
    ssize_t count = ::read(output->descriptor, buffer, sizeof buffer);
    if (count > 0) {
      output->text.append(buffer, static_cast<size_t>(count));
      if (output->text.size() <= kMaxAnswerBytes)
        continue;
      output->too_long = true;
    } else if (count < 0 && errno == EINTR) {
      continue;
    } else if (count < 0 && errno == EAGAIN) {
      return;
    }
    output->ended = true;
    PostThreadMessageW(GetCurrentThreadId(), kMsgPickerOutputEnded, 0, 0);
    return;
  }
}

pid_t StartPicker(const std::string& program, const std::vector<std::string>& words, int& output) {
  int pipe_ends[2];
  if (::pipe2(pipe_ends, O_CLOEXEC) != 0)
    return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], 1);
  std::vector<std::string> arguments = words;
  std::vector<char*> argv;
  for (std::string& argument : arguments)
    argv.push_back(argument.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  int error = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipe_ends[1]);
  if (error != 0) {
    ::close(pipe_ends[0]);
    return -1;
  }
  ::fcntl(pipe_ends[0], F_SETFL, ::fcntl(pipe_ends[0], F_GETFL) | O_NONBLOCK);
  output = pipe_ends[0];
  return pid;
}

// Waits for the output to end; false when a WM_QUIT came first.
bool WaitForPickerOutput(PickerOutput& output) {
  AddQueueInputDescriptor(output.descriptor, ReadPickerOutput, &output);
  bool ended = false;
  MSG message{};
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (message.message == kMsgPickerOutputEnded && output.ended) {
      ended = true;
      break;
    }
  }
  RemoveQueueInputDescriptor(output.descriptor);
  return ended;
}

// The exit code, or -1 when the child did not end normally.
int ReapPicker(pid_t pid, bool stop) {
  if (stop)
    ::kill(pid, SIGTERM);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR)
      return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The first line of the answer; empty when there is no usable one.
std::string AnswerPath(const PickerOutput& output, int exit_code) {
  if (exit_code != 0 || output.too_long)
    return std::string();
  std::string line = output.text.substr(0, output.text.find('\n'));
  if (!line.empty() && line.back() == '\r')
    line.pop_back();
  if (line.find('\0') != std::string::npos)
    return std::string();
  return line;
}

std::string FindPicker() {
  std::string program = ProgramOnPath("zenity");
  return program.empty() ? ProgramOnPath("kdialog") : program;
}

}  // namespace

bool IsDesktopFolderPickerAvailable() {
  return !FindPicker().empty();
}

PIDLIST_ABSOLUTE SHBrowseForFolderW(BROWSEINFOW* info) {
  std::string program = FindPicker();
  if (!info || program.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return nullptr;
  }
  std::string title = info->lpszTitle ? Utf8FromWide(info->lpszTitle) : std::string();
  PickerOutput output;
  pid_t pid = StartPicker(program, PickerArguments(program, title), output.descriptor);
  if (pid < 0) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return nullptr;
  }
  bool ended = WaitForPickerOutput(output);
  if (!ended)
    PostQuitMessage(0);  // the thread's own loop still has to see it
  int exit_code = ReapPicker(pid, !ended || output.too_long);
  ::close(output.descriptor);
  std::string path = ended ? AnswerPath(output, exit_code) : std::string();
  if (path.empty())
    return nullptr;
  return new ITEMIDLIST{WideFromNative(path)};
}

BOOL SHGetPathFromIDListEx(PCIDLIST_ABSOLUTE list, LPWSTR path, DWORD size, int) {
  if (!list || !path || list->path.size() + 1 > size) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  list->path.copy(path, list->path.size());
  path[list->path.size()] = L'\0';
  return TRUE;
}

void ILFree(PIDLIST_ABSOLUTE list) {
  delete list;
}

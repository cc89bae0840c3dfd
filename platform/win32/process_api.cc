/*
 * Splits command lines, starts children with posix_spawn and waits for them with waitpid.
 * CreateProcessW turns its command line into words and hands them to CreateProcessWithArguments,
 * which puts the child's pid in a ProcessObject behind the returned handle. WaitForProcess and
 * GetExitCodeProcess both go through that object's Wait, which reaps the child once and keeps its
 * exit code for later calls. When the object is destroyed before that, a background thread does
 * the reaping.
 */
#include "platform/win32/process_api.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <thread>

#include "platform/win32/error_codes.h"
#include "platform/win32/handle.h"
#include "platform/win32/native_path.h"

extern char** environ;

namespace {

bool IsBlank(wchar_t c) {
  return c == L' ' || c == L'\t';
}

class ProcessObject : public KernelObject {
 public:
  explicit ProcessObject(pid_t pid) : pid_(pid) {}
  // A child nobody waits for is reaped in the background, so it leaves no zombie.
  ~ProcessObject() override {
    if (exited_)
      return;
    pid_t pid = pid_;
    // The thread gets its own copy of the pid because the object may be gone long before the child
    // ends. Detaching it keeps the closing of a handle from blocking.
    std::thread([pid] {
      int status;
      while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
    }).detach();
  }

  // Waits up to milliseconds; true when the child has ended.
  bool Wait(DWORD milliseconds) {
    // A reaped pid can be given to another process, so it must not be waited for again.
    if (exited_)
      return true;
    // INFINITE blocks in waitpid and loops only when a signal interrupts it. A finite wait polls
    // every 5 ms: 0 looks once, and 12 looks at about 0, 5, 10 and 15 ms before it gives up.
    for (DWORD waited = 0;; waited += 5) {
      int status = 0;
      pid_t result = ::waitpid(pid_, &status, milliseconds == INFINITE ? 0 : WNOHANG);
      if (result == pid_) {
        exited_ = true;
        // A child ended by a signal gets the code a shell would give it, so SIGKILL (9) gives 137.
        // Both forms stay below STILL_ACTIVE (259), so no ended child looks as if it were running.
        exit_code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return true;
      }
      if (result < 0 && errno != EINTR)
        return false;
      if (milliseconds != INFINITE && waited >= milliseconds)
        return false;
      if (milliseconds != INFINITE)
        ::usleep(5000);
    }
  }

  bool exited() const { return exited_; }
  DWORD exit_code() const { return exit_code_; }

 private:
  pid_t pid_;
  bool exited_ = false;
  DWORD exit_code_ = STILL_ACTIVE;
};

// Reads the first word: up to the next blank, or a quoted run taken as it stands.
size_t ReadProgramWord(const std::wstring& line, size_t pos, std::wstring& word) {
  // The closing quote ends the word even with no blank after it, so "a"b gives a and then b. With
  // no closing quote the rest of the line is the word.
  if (pos < line.size() && line[pos] == L'"') {
    size_t end = line.find(L'"', pos + 1);
    word = line.substr(pos + 1, end == std::wstring::npos ? std::wstring::npos : end - pos - 1);
    return end == std::wstring::npos ? line.size() : end + 1;
  }
  size_t end = pos;
  while (end < line.size() && !IsBlank(line[end]))
    ++end;
  word = line.substr(pos, end - pos);
  return end;
}

// Reads one later word with the backslash and quote rules.
size_t ReadWord(const std::wstring& line, size_t pos, std::wstring& word) {
  bool quoted = false;
  while (pos < line.size() && (quoted || !IsBlank(line[pos]))) {
    // Backslashes are counted first, since what they mean depends on the character after them:
    // a\\\"b has three before a quote and becomes a\"b, while a\b keeps its one.
    size_t backslashes = 0;
    while (pos < line.size() && line[pos] == L'\\') {
      ++backslashes;
      ++pos;
    }
    if (pos < line.size() && line[pos] == L'"') {
      word.append(backslashes / 2, L'\\');
      if (backslashes % 2) {
        word += L'"';
      } else if (quoted && pos + 1 < line.size() && line[pos + 1] == L'"') {
        word += L'"';
        ++pos;
      } else {
        quoted = !quoted;
      }
      ++pos;
      continue;
    }
    word.append(backslashes, L'\\');
    if (pos < line.size() && (quoted || !IsBlank(line[pos])))
      word += line[pos++];
  }
  return pos;
}

}  // namespace

std::vector<std::wstring> CommandLineToArgvW(const std::wstring& command_line) {
  std::vector<std::wstring> words;
  size_t pos = 0;
  while (pos < command_line.size() && IsBlank(command_line[pos]))
    ++pos;
  if (pos >= command_line.size())
    return words;
  std::wstring program;
  pos = ReadProgramWord(command_line, pos, program);
  words.push_back(program);
  for (;;) {
    while (pos < command_line.size() && IsBlank(command_line[pos]))
      ++pos;
    if (pos >= command_line.size())
      return words;
    std::wstring word;
    pos = ReadWord(command_line, pos, word);
    words.push_back(word);
  }
}

BOOL CreateProcessW(LPCWSTR application,
                    const std::wstring& command_line,
                    LPCWSTR working_folder,
                    PROCESS_INFORMATION* information) {
  std::vector<std::wstring> words = CommandLineToArgvW(command_line);
  std::wstring program = application ? application : L"";
  if (program.empty() && !words.empty())
    program = words[0];
  return CreateProcessWithArguments(program, words, working_folder, information);
}

BOOL CreateProcessWithArguments(const std::wstring& program_path,
                                const std::vector<std::wstring>& words,
                                LPCWSTR working_folder,
                                PROCESS_INFORMATION* information) {
  std::string program = NativePath(program_path.c_str());
  if (program.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return FALSE;
  }
  // The program is found from the caller's folder, as on Windows, whatever the child's folder.
  if (program[0] != '/') {
    char* current = ::getcwd(nullptr, 0);
    if (current) {
      program = std::string(current) + "/" + program;
      std::free(current);
    }
  }
  // Arguments are text, not paths: they keep their backslashes.
  std::vector<std::string> arguments;
  for (const std::wstring& word : words)
    arguments.push_back(Utf8FromWide(word));
  // The program's own name for itself is a path it may use: give it in the file system's form.
  if (arguments.empty())
    arguments.push_back(program);
  else
    arguments[0] = NativePath(words[0].c_str());
  std::vector<char*> argv;
  // The pointers go into the strings, so arguments must be complete before this loop and live
  // until the spawn; adding to it later could move them.
  for (std::string& argument : arguments)
    argv.push_back(argument.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  std::string folder = NativePath(working_folder ? working_folder : L"");
  if (!folder.empty())
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  pid_t pid = 0;
  int error = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn returns its error number and need not set errno.
  if (error != 0) {
    SetLastError(ErrorFromErrno(error));
    return FALSE;
  }
  information->hProcess = HandleFromKernelObject(new ProcessObject(pid));
  information->hThread = nullptr;
  information->dwProcessId = static_cast<DWORD>(pid);
  information->dwThreadId = 0;
  return TRUE;
}

DWORD WaitForProcess(HANDLE process, DWORD milliseconds) {
  // A handle to some other kind of object gives null here and is refused like an invalid one.
  auto* object = dynamic_cast<ProcessObject*>(KernelObjectFromHandle(process));
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return WAIT_FAILED;
  }
  return object->Wait(milliseconds) ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
}

BOOL GetExitCodeProcess(HANDLE process, DWORD* exit_code) {
  auto* object = dynamic_cast<ProcessObject*>(KernelObjectFromHandle(process));
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // Looks once without blocking, so a child that has ended by now gives its real code and a
  // running one STILL_ACTIVE.
  object->Wait(0);
  *exit_code = object->exit_code();
  return TRUE;
}

void ExitProcessNow(UINT exit_code) {
  ::_exit(static_cast<int>(exit_code));
}

DWORD GetCurrentProcessId() {
  return static_cast<DWORD>(::getpid());
}

/*
 * Runs the launcher without its visible interface: a bare window takes the launcher's messages,
 * prints them to standard output and starts the game check once the launcher is idle. Message and
 * option boxes are answered from a script instead of by a user. Create registers the host as main
 * window and box presenter; Exit clears the main window, destroys the window and calls the quit
 * function, and the destructor removes the presenter.
 */
#include "launcher/app/headless_host.h"

#include <atomic>
#include <cinttypes>
#include <cstdio>
#include <sstream>

#include "base/code_page_conversion.h"
#include "base/thread_registry.h"
#include "launcher/data/app_messages.h"
#include "launcher/data/launcher_data.h"
#include "launcher/files/file_util.h"
#include "launcher/game/game_process.h"
#include "launcher/game/game_windows.h"
#include "launcher/update/patch_cancel_flag.h"
#include "launcher/update/state.h"
#include "platform/win32/console_api.h"
#include "platform/win32/environment_api.h"
#include "platform/win32/top_level_window_api.h"

namespace {

constexpr wchar_t kHostClassName[] = L"ZORLauncherHost";
constexpr wchar_t kAnswerScriptVariable[] = L"LAUNCHER_MSGBOX_SCRIPT";

HeadlessHost* active_host = nullptr;        // UI thread
std::atomic<HWND> console_target{nullptr};  // read by the console event thread

void PrintLine(const std::string& line) {
  std::fputs((line + "\n").c_str(), stdout);
  std::fflush(stdout);
}

std::string Utf8(const std::wstring& text) {
  return tbase::UTF16ToUTF8(text);
}

// An id wins over its plain text, as in the launcher's boxes.
std::string BoxText(const std::wstring& id, const std::wstring& text) {
  return Utf8(id.empty() ? text : id);
}

// Reads one answer per line, without trailing spaces and carriage returns, and skips blank lines.
// With no variable or no readable file the list is empty, and NextAnswer then gives "no".
std::deque<std::string> ReadAnswerScript() {
  std::deque<std::string> answers;
  std::wstring path;
  std::string text;
  if (!GetEnvironmentText(kAnswerScriptVariable, path) || !ReadWholeFileW(path, text))
    return answers;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
      line.pop_back();
    if (!line.empty())
      answers.push_back(line);
  }
  return answers;
}

// As a box that closes: the box is gone before its answer is heard.
void PostAnswer(std::function<void(int)> callback, int answer, bool message_box) {
  // The answer is posted so that the callback runs after the presenting call has returned. If the
  // task cannot be posted, it runs at once and the caller still gets its answer.
  auto close = [callback, answer, message_box] {
    if (message_box)
      LauncherData::GetInstance().msgbox_open = false;
    if (callback)
      callback(answer);
  };
  if (!ThreadRegistry::PostTask(kThreadUI, close))
    close();
}

}  // namespace

HeadlessHost::HeadlessHost(std::function<void(int)> quit) : quit_(std::move(quit)) {}

HeadlessHost::~HeadlessHost() {
  // Only the active host removes the presenter, so a host that was never created leaves another's
  // registration alone.
  if (active_host == this) {
    SetMessageBoxPresenter(nullptr);
    active_host = nullptr;
  }
  console_target = nullptr;
  if (window_ && IsWindow(window_))
    DestroyWindow(window_);
}

bool HeadlessHost::Create() {
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof(window_class);
  window_class.lpfnWndProc = &HeadlessHost::WindowProcedure;
  window_class.lpszClassName = kHostClassName;
  RegisterClassExW(&window_class);
  active_host = this;
  answers_ = ReadAnswerScript();
  // A top-level window on the display, so that a second launcher can find it; else message-only.
  window_ = CreateWindowExW(0, kHostClassName, L"Launcher", 0xCE0000, 0, 0, 0, 0, nullptr, nullptr,
                            nullptr, nullptr);
  if (!window_)
    window_ = CreateWindowExW(0, kHostClassName, L"Launcher", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                              nullptr, nullptr);
  if (!window_) {
    // On failure the presenter, main window and console handler have not been set yet, so this
    // pointer is all there is to undo.
    active_host = nullptr;
    return false;
  }
  LauncherData::GetInstance().SetMainWindow(window_);
  SetMessageBoxPresenter(this);
  console_target = window_;
  SetConsoleCtrlHandler(&HeadlessHost::OnConsoleEvent, TRUE);
  PrintLine("host " + std::to_string(reinterpret_cast<uintptr_t>(window_)));
  return true;
}

LRESULT HeadlessHost::WindowProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // While the window is being created window_ is still null, so the creation messages take the
  // default path.
  if (active_host && active_host->window_ == window)
    return active_host->HandleMessage(message, wparam, lparam);
  return DefWindowProcW(window, message, wparam, lparam);
}

BOOL HeadlessHost::OnConsoleEvent(DWORD) {
  HWND target = console_target;
  if (!target)
    return FALSE;
  // This runs on the console's event thread, so it only posts; the window is closed on the UI
  // thread.
  PostMessageW(target, WM_CLOSE, 0, 0);
  return TRUE;
}

LRESULT HeadlessHost::HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_CLOSE) {
    Exit();
    return 0;
  }
  // System messages lie below WM_USER and get default handling; only the launcher's own are
  // printed and acted on.
  if (message < WM_USER)
    return DefWindowProcW(window_, message, wparam, lparam);
  // The longest line is 60 characters: 8 for "message ", 10 and 20 digits for the unsigned values,
  // 20 for the signed one and 2 spaces.
  char line[96];
  std::snprintf(line, sizeof(line), "message %u %" PRIu64 " %" PRId64, message,
                static_cast<uint64_t>(wparam), static_cast<int64_t>(lparam));
  PrintLine(line);
  if (message == kMsgGameWindowHello)
    AddAnnouncedGameWindow(LauncherData::GetInstance(), reinterpret_cast<HWND>(lparam));
  if (message == kMsgExitLauncher) {
    PatchCancelFlag = true;
    Exit();
    return 0;
  }
  // Each launcher message other than the exit may follow a change of state, so each is a chance to
  // start the game check.
  StartGameCheckWhenReady();
  return 0;
}

void HeadlessHost::StartGameCheckWhenReady() {
  LauncherData& data = LauncherData::GetInstance();
  // The first idle state is the end of the launcher check, which always runs first.
  if (game_check_started_ || data.current_state_id != kStateEnterGame)
    return;
  // Returning here leaves the started flag unset, so a later message tries again once the box is
  // closed or the game has ended.
  if (!data.GetSettings().autoUpdate || data.update_blocked || data.msgbox_open || IsGameRunning())
    return;
  // Set before the check starts, so messages that the check itself causes cannot start a second
  // one.
  game_check_started_ = true;
  PrintLine("game check");
  // As the main window's install button does: the check writes its maps into the game folder.
  std::wstring game_path = data.GetGamePath();
  if (!IsFolderW(game_path))
    CreateFolderChainW(game_path);
  data.StartGameCheck(true, true);  // as the main window's automatic update does
}

void HeadlessHost::Exit() {
  // Both a close and an exit message lead here; only the first does the work and calls quit_.
  if (exiting_)
    return;
  exiting_ = true;
  // The pointers others use to reach the window are cleared before it is destroyed. window_ is
  // cleared after, since messages sent during the destruction still need it.
  console_target = nullptr;
  LauncherData::GetInstance().SetMainWindow(nullptr);
  DestroyWindow(window_);
  window_ = nullptr;
  PrintLine("exit");
  if (quit_)
    quit_(0);
}

// Answers are used up in order, one for each box of either kind. After the last, "no" gives 0 in a
// message box and keeps the preselected choice in an options box.
std::string HeadlessHost::NextAnswer() {
  if (answers_.empty())
    return "no";
  std::string answer = answers_.front();
  answers_.pop_front();
  return answer;
}

bool HeadlessHost::PresentMessageBox(const MsgBoxDetailRequest& request) {
  std::string answer = NextAnswer();
  // Only "yes" and "1" count as agreement; other text gives 0.
  int result = answer == "yes" || answer == "1" ? 1 : 0;
  PrintLine("msgbox " + BoxText(request.title_id, request.title_text) + " | " +
            BoxText(request.content_id, request.content_text) + " | " +
            BoxText(request.detail_id, request.detail_text) + " -> " + std::to_string(result));
  PostAnswer(request.callback, result, true);
  return true;
}

bool HeadlessHost::PresentOptionsBox(const OptionsBoxRequest& request) {
  std::string answer = NextAnswer();
  int choice = request.selected;
  // Only an answer made up of digits replaces the preselected choice: "2" picks 2, while "no" or
  // "-1" keeps the selection.
  if (!answer.empty() && answer.find_first_not_of("0123456789") == std::string::npos)
    choice = std::atoi(answer.c_str());
  PrintLine("options " + Utf8(request.content_id) + " -> " + std::to_string(choice));
  // Unlike a message box, an options box leaves msgbox_open as it is.
  PostAnswer(request.callback, choice, false);
  return true;
}

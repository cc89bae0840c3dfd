/*
 * Answers message and options boxes without showing a window. The script is read once, when the
 * presenter is made, and both kinds of box draw from the same queue in the order they are asked
 * for. Each request is traced, then its answer is posted as a UI task, so the callback normally
 * runs after the request has returned.
 */
#include "launcher/app/scripted_boxes.h"

#include <cstdlib>
#include <deque>
#include <functional>
#include <sstream>
#include <string>

#include "base/code_page_conversion.h"
#include "base/thread_registry.h"
#include "launcher/data/launcher_data.h"
#include "launcher/data/message_box_request.h"
#include "launcher/files/file_util.h"
#include "platform/win32/environment_api.h"
#include "windows/main_form_trace.h"

namespace {

std::string Utf8(const std::wstring& text) {
  return tbase::UTF16ToUTF8(text);
}

// An id wins over its plain text, as in the launcher's boxes.
std::string BoxText(const std::wstring& id, const std::wstring& text) {
  return Utf8(id.empty() ? text : id);
}

// An unset variable or unreadable file gives an empty queue, so each box gets "no". Trailing
// spaces and carriage returns are cut, so "yes \r" reads as "yes"; a blank line is dropped and
// uses up no box.
std::deque<std::string> ReadAnswerScript() {
  std::deque<std::string> answers;
  std::wstring path;
  std::string text;
  if (!GetEnvironmentText(L"LAUNCHER_MSGBOX_SCRIPT", path) || !ReadWholeFileW(path, text))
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
  auto close = [callback, answer, message_box] {
    if (message_box)
      LauncherData::GetInstance().msgbox_open = false;
    if (callback)
      callback(answer);
  };
  // When the task cannot be posted, the answer is delivered on the spot, so the callback is not
  // lost.
  if (!ThreadRegistry::PostTask(kThreadUI, close))
    close();
}

class ScriptedBoxes : public MessageBoxPresenter {
 public:
  ScriptedBoxes() : answers_(ReadAnswerScript()) {}

  bool PresentMessageBox(const MsgBoxDetailRequest& request) override {
    const std::string& answer = NextAnswer();
    // The match is exact: "Yes" counts as 0.
    int result = answer == "yes" || answer == "1" ? 1 : 0;
    launcher_windows::TraceLine("msgbox " + BoxText(request.title_id, request.title_text) + " | " +
                                BoxText(request.content_id, request.content_text) + " | " +
                                BoxText(request.detail_id, request.detail_text) + " -> " +
                                std::to_string(result));
    PostAnswer(request.callback, result, true);
    return true;
  }

  bool PresentOptionsBox(const OptionsBoxRequest& request) override {
    std::string answer = NextAnswer();
    // The preselected choice stands unless the answer is one to five digits: "3" picks 3, while
    // "no" or an exhausted script keeps request.selected. Five digits at most also keep atoi
    // within range.
    int choice = request.selected;
    if (!answer.empty() && answer.size() < 6 &&
        answer.find_first_not_of("0123456789") == std::string::npos)
      choice = std::atoi(answer.c_str());
    launcher_windows::TraceLine("options " + Utf8(request.content_id) + " -> " +
                                std::to_string(choice));
    PostAnswer(request.callback, choice, false);
    return true;
  }

 private:
  // The answer is copied into last_ because pop_front destroys the queue's own string. The
  // returned reference holds until the next call changes last_.
  const std::string& NextAnswer() {
    last_ = answers_.empty() ? "no" : answers_.front();
    if (!answers_.empty())
      answers_.pop_front();
    return last_;
  }

  std::deque<std::string> answers_;
  std::string last_;
};

ScriptedBoxes* presenter = nullptr;  // UI thread

}  // namespace

void StartScriptedBoxes() {
  if (presenter)
    return;
  presenter = new ScriptedBoxes;
  SetMessageBoxPresenter(presenter);
}

void StopScriptedBoxes() {
  if (!presenter)
    return;
  // Unregistered before the delete, so that no box request can reach a dead presenter.
  SetMessageBoxPresenter(nullptr);
  delete presenter;
  presenter = nullptr;
}

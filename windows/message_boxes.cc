#include "windows/message_boxes.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "base/thread_check.h"
#include "base/thread_registry.h"
#include "launcher/data/app_messages.h"
#include "launcher/data/launcher_data.h"
#include "launcher/data/message_box_request.h"
#include "platform/win32/window_api.h"
#include "ui/core/global_manager.h"
#include "ui/framework/window.h"
#include "windows/main_form_trace.h"
#include "windows/message_boxes_answer.h"
#include "windows/message_boxes_script.h"
#include "windows/message_boxes_trace.h"
#include "windows/msg_box.h"
#include "windows/options_box.h"

namespace launcher_windows {

namespace {

// A text of a request: its id when it has one, else its plain text.
struct ChosenText {
  std::wstring text;
  bool is_id;
};

ChosenText Choose(const std::wstring& id, const std::wstring& text) {
  return id.empty() ? ChosenText{text, false} : ChosenText{id, true};
}

// The request's window, or the main window for none. A window that went away after the request
// was posted is not touched: it is no longer among the framework's windows.
HWND OwnerOf(const MsgBoxDetailRequest& request) {
  if (!request.owner)
    return LauncherData::GetInstance().main_window;
  const std::vector<ui::Window*>& windows = ui::GlobalManager::GetWindows();
  if (std::find(windows.begin(), windows.end(), request.owner) == windows.end())
    return nullptr;
  return request.owner->GetHWND();
}

// A box with the request's texts; the buttons are ids when either of them has one.
MsgBox* NewMsgBox(const MsgBoxDetailRequest& request) {
  auto* box = new MsgBox;
  ChosenText title = Choose(request.title_id, request.title_text);
  ChosenText content = Choose(request.content_id, request.content_text);
  ChosenText detail = Choose(request.detail_id, request.detail_text);
  box->SetTitle(title.text, title.is_id);
  box->SetContent(content.text, content.is_id);
  box->SetDetail(detail.text, detail.is_id);
  if (!request.no_id.empty() || !request.yes_id.empty())
    box->SetButtons(request.no_id, request.yes_id, true);
  else
    box->SetButtons(request.no_text, request.yes_text, false);
  return box;
}

// Shows every box the core asks for, as a window or from the answer script. UI thread.
class BoxPresenter : public MessageBoxPresenter {
 public:
  BoxPresenter(std::optional<MessageBoxScript> script, bool trace)
      : script_(std::move(script)), trace_(trace) {}

  bool PresentMessageBox(const MsgBoxDetailRequest& request) override {
    std::function<void(int)> answer = TracedAnswer(request);
    if (script_) {
      AnswerFromScript(script_->NextMessageBoxAnswer(), std::move(answer));
      return true;
    }
    HWND owner = OwnerOf(request);
    if (!owner || !IsWindow(owner))
      return false;
    MsgBox* box = NewMsgBox(request);
    return Opened(box, box->ShowModalFor(owner, std::move(answer), request.swap));
  }

  bool PresentOptionsBox(const OptionsBoxRequest& request) override {
    std::function<void(int)> answer = TracedAnswer(request);
    if (script_) {
      int choice = script_->NextOptionsBoxAnswer(request.selected, request.option_ids.size());
      PostBoxAnswer(std::move(answer), choice);
      return true;
    }
    HWND owner = LauncherData::GetInstance().main_window;
    if (!owner || !IsWindow(owner))
      return false;
    auto* box = new OptionsBox;
    box->SetContent(request.content_id, true);
    box->SetOptions(request.group_name, request.option_ids, true, request.selected);
    box->SetOkText(request.ok_id, true);
    return Opened(box, box->ShowModalFor(owner, std::move(answer)));
  }

  // Destroys the boxes still open; each settles its own answer as it goes.
  void DestroyOpenBoxes() {
    std::vector<HWND> boxes;
    boxes.swap(open_boxes_);
    for (HWND box : boxes) {
      if (IsWindow(box))
        DestroyWindow(box);
    }
  }

 private:
  bool Opened(ui::Window* box, bool shown) {
    std::erase_if(open_boxes_, [](HWND open) { return !IsWindow(open); });
    if (shown)
      open_boxes_.push_back(box->GetHWND());
    return shown;
  }

  // As a box that closes: the box is gone before its answer is heard.
  static void AnswerFromScript(int answer, std::function<void(int)> callback) {
    PostBoxAnswer(
        [callback = std::move(callback)](int value) {
          LauncherData& data = LauncherData::GetInstance();
          data.msgbox_open = false;
          data.PostToMainWindow(kMsgRefreshUi, 0, 0);
          callback(value);
        },
        answer);
  }

  template <typename Request>
  std::function<void(int)> TracedAnswer(const Request& request) const {
    Request texts = request;
    texts.callback = nullptr;
    return [trace = trace_, texts = std::move(texts), callback = request.callback](int answer) {
      if (trace)
        Trace(texts, answer);
      if (callback)
        callback(answer);
    };
  }

  static void Trace(const MsgBoxDetailRequest& request, int answer) {
    TraceMessageBox(request, answer);
  }
  static void Trace(const OptionsBoxRequest& request, int choice) {
    TraceOptionsBox(request, choice);
  }

  std::optional<MessageBoxScript> script_;
  bool trace_;
  std::vector<HWND> open_boxes_;
};

std::unique_ptr<BoxPresenter>& Presenter() {
  static auto* presenter = new std::unique_ptr<BoxPresenter>;
  return *presenter;
}

}  // namespace

void StartMessageBoxes() {
  DCHECK_CURRENTLY_ON(kThreadUI);
  StopMessageBoxes();
  Presenter() =
      std::make_unique<BoxPresenter>(MessageBoxScript::FromEnvironment(), MessageTraceOn());
  SetMessageBoxPresenter(Presenter().get());
}

void StopMessageBoxes() {
  DCHECK_CURRENTLY_ON(kThreadUI);
  if (!Presenter())
    return;
  SetMessageBoxPresenter(nullptr);
  Presenter()->DestroyOpenBoxes();
  Presenter().reset();
}

}  // namespace launcher_windows

#include "launcher/data/message_box_request.h"

#include "base/thread_registry.h"
#include "launcher/data/launcher_data.h"

namespace {

MessageBoxPresenter* g_presenter = nullptr;  // UI thread only

// The answer of a box that never opened, delivered as a box's answer would be: later, on the
// UI thread.
void AnswerUnshown(const std::function<void(int)>& callback, int answer) {
  if (!callback)
    return;
  ThreadRegistry::PostTask(kThreadUI, [callback, answer] { callback(answer); });
}

}  // namespace

void SetMessageBoxPresenter(MessageBoxPresenter* presenter) {
  g_presenter = presenter;
}

void MsgBoxDetailRequest::Show() const {
  LauncherData& data = LauncherData::GetInstance();
  bool has_owner = owner != nullptr || data.main_window != nullptr;
  if (has_owner && g_presenter && g_presenter->PresentMessageBox(*this))
    return;
  data.msgbox_open = false;
  AnswerUnshown(callback, 0);
}

// An options box has no "no": one that cannot be shown chooses nothing, so nothing is changed.
void OptionsBoxRequest::Show() const {
  if (g_presenter)
    g_presenter->PresentOptionsBox(*this);
}

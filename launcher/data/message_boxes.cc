// The message-box posters of LauncherData: any thread asks, the UI thread shows.

#include "base/thread_registry.h"
#include "launcher/data/launcher_data.h"
#include "launcher/data/message_box_request.h"

void LauncherData::ShowMsgBox(ui::Window* owner,
                              const std::wstring& title_id,
                              const std::wstring& content_id,
                              const std::wstring& no_id,
                              const std::wstring& yes_id,
                              std::function<void(int)> callback,
                              bool swap) {
  // Both flags go up before the post, because a box that cannot be shown clears msgbox_open again,
  // either in PostMessageBoxRequest or in Show on the UI thread. Raised afterwards, they could
  // overwrite that clear and report an open box that never existed.
  msgbox_open = true;
  msgbox_shown = true;
  ShowMsgBoxText(owner, title_id, L"", content_id, L"", no_id, yes_id, L"", L"",
                 std::move(callback), swap);
}

// The detail fields stay empty here, and unlike ShowMsgBox this leaves msgbox_open and
// msgbox_shown as they are.
void LauncherData::ShowMsgBoxText(ui::Window* owner,
                                  const std::wstring& title_id,
                                  const std::wstring& title_text,
                                  const std::wstring& content_id,
                                  const std::wstring& content_text,
                                  const std::wstring& no_id,
                                  const std::wstring& yes_id,
                                  const std::wstring& no_text,
                                  const std::wstring& yes_text,
                                  std::function<void(int)> callback,
                                  bool swap) {
  MsgBoxRequest request;
  request.owner = owner;
  request.title_id = title_id;
  request.title_text = title_text;
  request.content_id = content_id;
  request.content_text = content_text;
  request.no_id = no_id;
  request.yes_id = yes_id;
  request.no_text = no_text;
  request.yes_text = yes_text;
  request.callback = std::move(callback);
  request.swap = swap;
  PostMessageBoxRequest(std::move(request));
}

void LauncherData::ShowOptionsBox(const std::wstring& content_id,
                                  const std::wstring& group_name,
                                  const std::vector<std::wstring>& option_ids,
                                  const std::wstring& ok_id,
                                  std::function<void(int)> callback) {
  OptionsBoxRequest request{content_id, group_name, option_ids, ok_id, std::move(callback), 0};
  // The task owns a copy of the request, since the parameters are references that may be gone by
  // the time the UI thread runs it.
  ThreadRegistry::PostTask(kThreadUI, [request] { request.Show(); });
}

void PostMessageBoxRequest(MsgBoxDetailRequest request) {
  // Shared ownership keeps the request reachable after the post: if the post fails, its callback
  // is still needed below.
  auto shared = std::make_shared<MsgBoxDetailRequest>(std::move(request));
  if (ThreadRegistry::PostTask(kThreadUI, [shared] { shared->Show(); }))
    return;
  // No UI thread to show it: the asker must still hear an answer.
  LauncherData::GetInstance().msgbox_open = false;
  // Runs on the asking thread before this function returns, whereas Show posts the same answer for
  // later, so a caller must be ready for its callback while still inside the call.
  if (shared->callback)
    shared->callback(0);
}

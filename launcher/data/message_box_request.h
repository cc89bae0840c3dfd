#pragma once

// Message boxes asked for from any thread and shown on the UI thread by whatever presents them:
// the launcher windows, or, until they exist, a host or a test. A message box that cannot be
// shown answers 0 ("no"), so that nobody waits for an answer that never comes.

#include <functional>
#include <string>
#include <vector>

namespace ui {
class Window;
}

struct MsgBoxDetailRequest {
  ui::Window* owner = nullptr;  // none: the main window
  std::wstring title_id, title_text;
  std::wstring content_id, content_text;
  std::wstring detail_id, detail_text;
  std::wstring no_id, yes_id;
  std::wstring no_text, yes_text;
  std::function<void(int)> callback;  // 1 yes, 0 otherwise; may be empty
  bool swap = false;

  // UI thread.
  void Show() const;
};

using MsgBoxRequest = MsgBoxDetailRequest;

struct OptionsBoxRequest {
  std::wstring content_id;
  std::wstring group_name;
  std::vector<std::wstring> option_ids;
  std::wstring ok_id;
  std::function<void(int)> callback;  // the chosen index
  int selected = 0;

  // UI thread.
  void Show() const;
};

// What shows boxes, on the UI thread. Each call returns false when it cannot show the box; when
// it returns true it owes the callback exactly one answer, posted to the UI thread.
class MessageBoxPresenter {
 public:
  virtual ~MessageBoxPresenter() = default;
  virtual bool PresentMessageBox(const MsgBoxDetailRequest& request) = 0;
  virtual bool PresentOptionsBox(const OptionsBoxRequest& request) = 0;
};

// Any thread: shows the request on the UI thread. Without a UI thread the callback gets 0 at once.
void PostMessageBoxRequest(MsgBoxDetailRequest request);

// UI thread. The presenter outlives its registration; null removes it.
void SetMessageBoxPresenter(MessageBoxPresenter* presenter);

#pragma once

// The folder picker as a modal window: shown by a modal runner, it answers its result callback on
// the UI thread, exactly once: (1, the chosen folder) or (0, empty) when the picker was cancelled.
// Made on the UI thread, shown on the runner's thread, deleted by the runner.

#include <functional>
#include <string>

#include "platform/win32/shell_folder_api.h"
#include "windows/modal_wnd_base.h"

class FolderDialog : public ModalWndBase {
 public:
  using ResultCallback = std::function<void(int result, const std::wstring& path)>;

  explicit FolderDialog(HWND owner);
  ~FolderDialog() override;

  void SetTitle(const std::wstring& title) { title_ = title; }
  void SetResultCallback(ResultCallback callback) { result_callback_ = std::move(callback); }
  const std::wstring& path() const { return path_; }

  // Runner thread.
  void SyncShowModal() override;

 private:
  void PostResult(int result, const std::wstring& path);

  std::wstring title_;
  std::wstring path_;
  BROWSEINFOW browse_info_{};
  ResultCallback result_callback_;
};

/*
 * Runs the picker on the calling thread, which blocks there, and sends the outcome to the UI
 * thread as a posted task. Each path through SyncShowModal posts one result.
 */
#include "windows/folder_dialog.h"

#include "base/thread_registry.h"
#include "windows/folder_picker.h"

FolderDialog::FolderDialog(HWND owner) {
  browse_info_.hwndOwner = owner;
  browse_info_.pidlRoot = nullptr;
  browse_info_.pszDisplayName = nullptr;
  browse_info_.ulFlags = BIF_RETURNONLYFSDIRS | BIF_DONTGOBELOWDOMAIN | BIF_NEWDIALOGSTYLE;
  browse_info_.lpfn = nullptr;
  browse_info_.iImage = 0;
}

FolderDialog::~FolderDialog() = default;

void FolderDialog::SyncShowModal() {
  browse_info_.lpszTitle = title_.c_str();
  std::wstring chosen;
  // A picker that reports success with an empty path is treated as a cancel, so result 1 comes
  // with a non-empty folder.
  if (launcher_windows::PickFolder(browse_info_.hwndOwner, title_, chosen) && !chosen.empty()) {
    path_ = chosen;
    PostResult(1, path_);
    return;
  }
  PostResult(0, std::wstring());
}

// The closure holds its own copies: the dialog may be gone by the time it runs.
void FolderDialog::PostResult(int result, const std::wstring& path) {
  // Without a UI loop or a callback there is nobody to tell, and the result is dropped.
  std::shared_ptr<tbase::MessageLoopProxy> proxy = ThreadRegistry::GetMessageLoopProxy(kThreadUI);
  if (!proxy || !result_callback_)
    return;
  ResultCallback callback = result_callback_;
  proxy->PostTask([callback, result, path] { callback(result, path); });
}

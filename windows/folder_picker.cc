// The default picker. The launcher's own folder window is a framework window and lives on the UI
// thread: the runner's thread asks the UI thread to open it and waits in its own queue for the
// answer, so the blocking wait stays off the UI thread and a WM_QUIT still ends it.

#include "windows/folder_picker.h"

#include <memory>
#include <mutex>
#include <vector>

#include "base/thread_registry.h"
#include "platform/win32/shell_folder_api.h"
#include "windows/folder_browse_form.h"

namespace launcher_windows {

namespace {

constexpr UINT kMsgFolderAnswered = WM_APP + 0x3F1;
// Long enough for any path the file system takes.
constexpr DWORD kPathBufferSize = 4096;

std::mutex g_picker_lock;
FolderPicker g_picker;

bool PickWithDesktopPicker(HWND owner, const std::wstring& title, std::wstring& folder) {
  BROWSEINFOW info{};
  info.hwndOwner = owner;
  info.lpszTitle = title.c_str();
  info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_DONTGOBELOWDOMAIN | BIF_NEWDIALOGSTYLE;
  PIDLIST_ABSOLUTE list = SHBrowseForFolderW(&info);
  if (!list)
    return false;
  std::vector<wchar_t> buffer(kPathBufferSize);
  bool copied = SHGetPathFromIDListEx(list, buffer.data(), kPathBufferSize, 0);
  ILFree(list);
  if (!copied)
    return false;
  folder = buffer.data();
  return true;
}

// What the UI thread's window answers, read by the waiting runner thread.
struct FolderAnswer {
  std::mutex lock;
  bool chosen = false;
  std::wstring folder;
};

bool PickWithOwnWindow(HWND owner, const std::wstring& title, std::wstring& folder) {
  auto answer = std::make_shared<FolderAnswer>();
  DWORD waiting_thread = GetCurrentThreadId();
  auto answered = [answer, waiting_thread](bool chosen, const std::wstring& path) {
    {
      std::lock_guard<std::mutex> hold(answer->lock);
      answer->chosen = chosen;
      answer->folder = path;
    }
    PostThreadMessageW(waiting_thread, kMsgFolderAnswered, 0, 0);
  };
  // The form is found again only through its handle, on the UI thread.
  auto form_window = std::make_shared<HWND>(nullptr);
  bool posted = ThreadRegistry::PostTask(kThreadUI, [owner, title, answered, form_window] {
    *form_window = FolderBrowseForm::Open(owner, title, answered);
    if (!*form_window)
      answered(false, std::wstring());
  });
  if (!posted)
    return false;
  MSG message{};
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (message.message != kMsgFolderAnswered)
      continue;
    std::lock_guard<std::mutex> hold(answer->lock);
    folder = answer->folder;
    return answer->chosen;
  }
  // Quit while the window is open: it goes too, unanswered.
  ThreadRegistry::PostTask(kThreadUI,
                           [form_window] { FolderBrowseForm::CloseQuietly(*form_window); });
  PostQuitMessage(0);
  return false;
}

bool PickWithDefaultPicker(HWND owner, const std::wstring& title, std::wstring& folder) {
  if (IsDesktopFolderPickerAvailable())
    return PickWithDesktopPicker(owner, title, folder);
  return PickWithOwnWindow(owner, title, folder);
}

}  // namespace

bool PickFolder(HWND owner, const std::wstring& title, std::wstring& folder) {
  FolderPicker picker;
  {
    std::lock_guard<std::mutex> hold(g_picker_lock);
    picker = g_picker;
  }
  if (picker)
    return picker(owner, title, folder);
  return PickWithDefaultPicker(owner, title, folder);
}

void SetFolderPickerForTesting(FolderPicker picker) {
  std::lock_guard<std::mutex> hold(g_picker_lock);
  g_picker = std::move(picker);
}

}  // namespace launcher_windows

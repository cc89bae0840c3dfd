#pragma once

// The process's windows: each handle names a slot and the slot's generation, so that a handle kept
// after its window died never reaches a window made later in the same slot.

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/win32/window_api.h"

class MessageQueue;
struct WindowState;

class WindowTable {
 public:
  struct Entry {
    WNDPROC procedure = nullptr;
    DWORD thread_id = 0;
    std::weak_ptr<MessageQueue> queue;
    std::wstring class_name;
    bool destroying = false;
    // Top-level windows only; message-only windows have none.
    std::shared_ptr<WindowState> state;
  };

  static WindowTable& Get();

  HWND Add(const Entry& entry);
  // A window whose handle the display chose (below 2^32); false when the handle is taken.
  bool AddWithHandle(HWND window, const Entry& entry);
  std::optional<Entry> Find(HWND window);
  // Marks a window as being destroyed; false when it is gone or already being destroyed.
  bool BeginDestroy(HWND window);
  void Remove(HWND window);
  // Answers the procedure it replaced; null for no window.
  WNDPROC SetProcedure(HWND window, WNDPROC procedure);
  std::vector<HWND> WindowsOfThread(DWORD thread_id);
  bool HasWindowOfClass(const std::wstring& class_name);

 private:
  struct Slot {
    uint32_t generation = 0;
    bool alive = false;
    Entry entry;
  };

  Slot* FindSlot(HWND window);

  std::mutex lock_;
  std::vector<Slot> slots_;
  std::vector<uint32_t> free_slots_;
  std::map<uint64_t, Slot> display_windows_;
};

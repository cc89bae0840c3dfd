/*
 * Maps window handles to their entries for the whole process, with one lock around each operation.
 * Handles made here hold a generation in the upper 32 bits and a slot number in the lower; handles
 * chosen by the display have an empty upper half and live in their own map, and FindSlot tells
 * them apart by that. Find gives out copies that outlive the lock, so changes go through the
 * table's methods or the shared state.
 */
#include "platform/win32/window_table.h"

namespace {

HWND MakeHandle(uint32_t slot, uint32_t generation) {
  // One is added to the slot so that the lower half is not 0: slot 4 in generation 2 becomes
  // 0x200000005.
  uint64_t value = (static_cast<uint64_t>(generation) << 32) | (slot + 1);
  return reinterpret_cast<HWND>(value);
}

}  // namespace

WindowTable& WindowTable::Get() {
  static WindowTable table;
  return table;
}

HWND WindowTable::Add(const Entry& entry) {
  std::lock_guard<std::mutex> hold(lock_);
  uint32_t index;
  if (free_slots_.empty()) {
    index = static_cast<uint32_t>(slots_.size());
    slots_.emplace_back();
  } else {
    index = free_slots_.back();
    free_slots_.pop_back();
  }
  // Taken only after emplace_back, which may move the slots and leave an earlier reference
  // dangling.
  Slot& slot = slots_[index];
  // Generation 0 is never used, so that every handle lies above 2^32.
  slot.generation = slot.generation == 0xFFFFFFFF ? 1 : slot.generation + 1;
  slot.alive = true;
  slot.entry = entry;
  return MakeHandle(index, slot.generation);
}

bool WindowTable::AddWithHandle(HWND window, const Entry& entry) {
  std::lock_guard<std::mutex> hold(lock_);
  uint64_t value = reinterpret_cast<uint64_t>(window);
  // A value of 2^32 or more would be taken for a handle made by Add, and 0 is no window.
  if (value == 0 || (value >> 32) != 0 || display_windows_.count(value))
    return false;
  Slot& slot = display_windows_[value];
  slot.alive = true;
  slot.entry = entry;
  return true;
}

// The caller holds lock_, and the pointer is good only until it is released, since a later Add may
// move the slots.
WindowTable::Slot* WindowTable::FindSlot(HWND window) {
  uint64_t value = reinterpret_cast<uint64_t>(window);
  if ((value >> 32) == 0) {
    auto found = display_windows_.find(value);
    return found == display_windows_.end() ? nullptr : &found->second;
  }
  // A lower half of 0 wraps to 0xFFFFFFFF here and fails the range check below.
  uint32_t index = static_cast<uint32_t>(value & 0xFFFFFFFF) - 1;
  uint32_t generation = static_cast<uint32_t>(value >> 32);
  if (index >= slots_.size())
    return nullptr;
  Slot& slot = slots_[index];
  // Once slot 4 is reused in generation 3, the old handle 0x200000005 no longer matches.
  if (!slot.alive || slot.generation != generation)
    return nullptr;
  return &slot;
}

std::optional<WindowTable::Entry> WindowTable::Find(HWND window) {
  std::lock_guard<std::mutex> hold(lock_);
  Slot* slot = FindSlot(window);
  if (!slot)
    return std::nullopt;
  return slot->entry;
}

bool WindowTable::BeginDestroy(HWND window) {
  std::lock_guard<std::mutex> hold(lock_);
  Slot* slot = FindSlot(window);
  // Tested and set under one lock, so only one of several callers gets true. The window can still
  // be found until Remove.
  if (!slot || slot->entry.destroying)
    return false;
  slot->entry.destroying = true;
  return true;
}

void WindowTable::Remove(HWND window) {
  std::lock_guard<std::mutex> hold(lock_);
  Slot* slot = FindSlot(window);
  if (!slot)
    return;
  if ((reinterpret_cast<uint64_t>(window) >> 32) == 0) {
    display_windows_.erase(reinterpret_cast<uint64_t>(window));
    return;
  }
  slot->alive = false;
  // Lets go of the state and the queue but keeps the generation, which the next Add must raise.
  slot->entry = Entry();
  free_slots_.push_back(static_cast<uint32_t>(slot - slots_.data()));
}

WNDPROC WindowTable::SetProcedure(HWND window, WNDPROC procedure) {
  std::lock_guard<std::mutex> hold(lock_);
  Slot* slot = FindSlot(window);
  if (!slot)
    return nullptr;
  WNDPROC previous = slot->entry.procedure;
  slot->entry.procedure = procedure;
  return previous;
}

std::vector<HWND> WindowTable::WindowsOfThread(DWORD thread_id) {
  std::lock_guard<std::mutex> hold(lock_);
  std::vector<HWND> windows;
  for (size_t index = 0; index < slots_.size(); ++index) {
    const Slot& slot = slots_[index];
    // Dead slots stay in the vector to keep indices stable, so they are skipped; the display map
    // holds live windows only.
    if (slot.alive && slot.entry.thread_id == thread_id)
      windows.push_back(MakeHandle(static_cast<uint32_t>(index), slot.generation));
  }
  for (const auto& [value, slot] : display_windows_) {
    if (slot.entry.thread_id == thread_id)
      windows.push_back(reinterpret_cast<HWND>(value));
  }
  return windows;
}

bool WindowTable::HasWindowOfClass(const std::wstring& class_name) {
  std::lock_guard<std::mutex> hold(lock_);
  for (const Slot& slot : slots_) {
    if (slot.alive && slot.entry.class_name == class_name)
      return true;
  }
  for (const auto& [value, slot] : display_windows_) {
    if (slot.entry.class_name == class_name)
      return true;
  }
  return false;
}

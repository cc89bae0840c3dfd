#include <array>
#include <atomic>

#include "platform/win32/input_state.h"

namespace {

constexpr BYTE kDown = 0x80;
constexpr BYTE kToggled = 0x01;

// As of the last input delivered to this thread.
thread_local std::array<BYTE, 256> thread_keys{};
// As now, for every thread.
std::array<std::atomic<BYTE>, 256> async_keys{};

bool IsToggleKey(int virtual_key) {
  return virtual_key == VK_CAPITAL || virtual_key == VK_NUMLOCK || virtual_key == VK_SCROLL;
}

// The generic key that stands for a left or right one; 0 when there is none.
int GenericKey(int virtual_key) {
  switch (virtual_key) {
    case VK_LSHIFT:
    case VK_RSHIFT:
      return VK_SHIFT;
    case VK_LCONTROL:
    case VK_RCONTROL:
      return VK_CONTROL;
    case VK_LMENU:
    case VK_RMENU:
      return VK_MENU;
    default:
      return 0;
  }
}

void SetKey(int virtual_key, bool down) {
  BYTE state = thread_keys[virtual_key];
  if (down && !(state & kDown) && IsToggleKey(virtual_key))
    state ^= kToggled;
  state = down ? (state | kDown) : (state & ~kDown);
  thread_keys[virtual_key] = state;
  async_keys[virtual_key] = state;
}

bool ValidKey(int virtual_key) {
  return virtual_key > 0 && virtual_key < 256;
}

short AsShort(BYTE state) {
  short value = (state & kDown) ? static_cast<short>(0x8000) : 0;
  return static_cast<short>(value | (state & kToggled));
}

}  // namespace

void RecordKey(int virtual_key, bool down) {
  if (!ValidKey(virtual_key))
    return;
  SetKey(virtual_key, down);
  int generic = GenericKey(virtual_key);
  if (generic)
    SetKey(generic, down);
}

bool IsKeyDown(int virtual_key) {
  return ValidKey(virtual_key) && (thread_keys[virtual_key] & kDown);
}

WPARAM MouseKeyFlags() {
  WPARAM flags = 0;
  if (IsKeyDown(VK_LBUTTON))
    flags |= MK_LBUTTON;
  if (IsKeyDown(VK_RBUTTON))
    flags |= MK_RBUTTON;
  if (IsKeyDown(VK_MBUTTON))
    flags |= MK_MBUTTON;
  if (IsKeyDown(VK_SHIFT))
    flags |= MK_SHIFT;
  if (IsKeyDown(VK_CONTROL))
    flags |= MK_CONTROL;
  return flags;
}

short GetKeyState(int virtual_key) {
  return ValidKey(virtual_key) ? AsShort(thread_keys[virtual_key]) : 0;
}

short GetAsyncKeyState(int virtual_key) {
  return ValidKey(virtual_key) ? AsShort(async_keys[virtual_key].load()) : 0;
}

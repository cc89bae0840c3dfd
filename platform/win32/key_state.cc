#include <array>
#include <atomic>

#include "platform/win32/input_state.h"

namespace {

constexpr BYTE kDown = 0x80;
constexpr BYTE kToggled = 0x01;

// As of the last input message this thread took from its queue (what GetKeyState answers), and
// as of the last input delivered to it (what the next input's flags are made from). A burst of
// keys read from the display at once must not show its later keys to the handlers of its first.
thread_local std::array<BYTE, 256> thread_keys{};
thread_local std::array<BYTE, 256> delivered_keys{};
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

BYTE Changed(BYTE state, int virtual_key, bool down) {
  if (down && !(state & kDown) && IsToggleKey(virtual_key))
    state ^= kToggled;
  return down ? (state | kDown) : (state & ~kDown);
}

void SetDeliveredKey(int virtual_key, bool down) {
  BYTE state = Changed(delivered_keys[virtual_key], virtual_key, down);
  delivered_keys[virtual_key] = state;
  async_keys[virtual_key] = state;
}

void SetTakenKey(int virtual_key, bool down) {
  thread_keys[virtual_key] = Changed(thread_keys[virtual_key], virtual_key, down);
}

// Applies one key change, and that of the generic key it stands for, to one state.
void ApplyKey(void (*set)(int, bool), int virtual_key, bool down) {
  set(virtual_key, down);
  int generic = GenericKey(virtual_key);
  if (generic)
    set(generic, down);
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
  ApplyKey(SetDeliveredKey, virtual_key, down);
  ApplyKey(SetTakenKey, virtual_key, down);
}

void RecordDeliveredKey(int virtual_key, bool down) {
  if (ValidKey(virtual_key))
    ApplyKey(SetDeliveredKey, virtual_key, down);
}

void RecordTakenKeyMessage(UINT message, WPARAM wparam) {
  bool down = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
  if (!down && message != WM_KEYUP && message != WM_SYSKEYUP)
    return;
  auto virtual_key = static_cast<int>(wparam);
  if (ValidKey(virtual_key))
    ApplyKey(SetTakenKey, virtual_key, down);
}

bool IsKeyDown(int virtual_key) {
  return ValidKey(virtual_key) && (delivered_keys[virtual_key] & kDown);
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

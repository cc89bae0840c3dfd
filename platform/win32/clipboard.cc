#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include "platform/win32/clipboard_api.h"
#include "platform/win32/code_page.h"

namespace {

// The process's clipboard text, kept as UTF-8; the blocks handed out are made from it.
struct ClipboardState {
  std::mutex lock;
  std::thread::id opened_by;
  bool open = false;
  bool has_text = false;
  std::string text;
  HGLOBAL handed_out[2] = {nullptr, nullptr};
};

ClipboardState& State() {
  static auto* state = new ClipboardState;
  return *state;
}

bool OpenedHere(const ClipboardState& state) {
  return state.open && state.opened_by == std::this_thread::get_id();
}

void FreeHandedOut(ClipboardState& state) {
  for (HGLOBAL& block : state.handed_out) {
    if (block)
      GlobalFree(block);
    block = nullptr;
  }
}

std::wstring WideFromUtf8(const std::string& text) {
  int chars =
      MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(chars), L'\0');
  if (chars > 0)
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), chars);
  return wide;
}

std::string Utf8FromWide(const wchar_t* text, size_t chars) {
  int bytes =
      WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(chars), nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<size_t>(bytes), '\0');
  if (bytes > 0)
    WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(chars), narrow.data(), bytes, nullptr,
                        nullptr);
  return narrow;
}

HGLOBAL BlockOf(const void* data, size_t bytes) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes);
  if (!block)
    return nullptr;
  std::memcpy(GlobalLock(block), data, bytes);
  GlobalUnlock(block);
  return block;
}

// The text of a block up to its first zero, or up to its end when it has none.
bool ReadBlock(UINT format, HANDLE data, std::string* text) {
  auto* bytes = static_cast<const char*>(GlobalLock(data));
  if (!bytes)
    return false;
  SIZE_T size = GlobalSize(data);
  if (format == CF_TEXT) {
    *text = std::string(bytes, strnlen(bytes, size));
  } else {
    auto* wide = reinterpret_cast<const wchar_t*>(bytes);
    size_t chars = wcsnlen(wide, size / sizeof(wchar_t));
    *text = Utf8FromWide(wide, chars);
  }
  GlobalUnlock(data);
  return true;
}

}  // namespace

BOOL OpenClipboard(HWND) {
  ClipboardState& state = State();
  std::lock_guard<std::mutex> guard(state.lock);
  if (state.open && !OpenedHere(state))
    return FALSE;
  state.open = true;
  state.opened_by = std::this_thread::get_id();
  return TRUE;
}

BOOL CloseClipboard() {
  ClipboardState& state = State();
  std::lock_guard<std::mutex> guard(state.lock);
  if (!OpenedHere(state))
    return FALSE;
  state.open = false;
  FreeHandedOut(state);
  return TRUE;
}

BOOL EmptyClipboard() {
  ClipboardState& state = State();
  std::lock_guard<std::mutex> guard(state.lock);
  if (!OpenedHere(state))
    return FALSE;
  FreeHandedOut(state);
  state.has_text = false;
  state.text.clear();
  return TRUE;
}

BOOL IsClipboardFormatAvailable(UINT format) {
  ClipboardState& state = State();
  std::lock_guard<std::mutex> guard(state.lock);
  return (format == CF_TEXT || format == CF_UNICODETEXT) && state.has_text;
}

HANDLE GetClipboardData(UINT format) {
  ClipboardState& state = State();
  std::lock_guard<std::mutex> guard(state.lock);
  if (!OpenedHere(state) || !state.has_text)
    return nullptr;
  if (format != CF_TEXT && format != CF_UNICODETEXT)
    return nullptr;
  HGLOBAL& slot = state.handed_out[format == CF_TEXT ? 0 : 1];
  if (slot)
    GlobalFree(slot);
  if (format == CF_TEXT) {
    slot = BlockOf(state.text.c_str(), state.text.size() + 1);
  } else {
    std::wstring wide = WideFromUtf8(state.text);
    slot = BlockOf(wide.c_str(), (wide.size() + 1) * sizeof(wchar_t));
  }
  return slot;
}

HANDLE SetClipboardData(UINT format, HANDLE data) {
  ClipboardState& state = State();
  std::lock_guard<std::mutex> guard(state.lock);
  if (!OpenedHere(state) || (format != CF_TEXT && format != CF_UNICODETEXT) || !data)
    return nullptr;
  std::string text;
  if (!ReadBlock(format, data, &text))
    return nullptr;
  GlobalFree(data);
  state.text = std::move(text);
  state.has_text = true;
  return data;
}

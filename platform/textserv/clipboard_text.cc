/*
 * Moves Unicode text between the clipboard and strings, with the clipboard open just for the
 * length of one call. Each successful open or lock is matched by its close or unlock before the
 * function returns.
 */
#include "platform/textserv/clipboard_text.h"

#include <cstring>

#include "platform/textserv/insertion_rules.h"
#include "platform/win32/clipboard_api.h"

namespace {

std::wstring TakeFromBlock(HANDLE block, size_t room, bool digits_only) {
  auto* text = static_cast<const wchar_t*>(GlobalLock(block));
  if (!text)
    return {};
  // The block's size bounds the scan, since clipboard data from another program may lack its
  // terminating zero.
  std::wstring taken = TakeInsertable(text, GlobalSize(block) / sizeof(wchar_t), room, digits_only);
  GlobalUnlock(block);
  return taken;
}

HGLOBAL NewTextBlock(const std::wstring& text) {
  // One more than the text, for the terminating zero that CF_UNICODETEXT requires.
  SIZE_T bytes = (text.size() + 1) * sizeof(wchar_t);
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes);
  if (!block)
    return nullptr;
  void* memory = GlobalLock(block);
  if (!memory) {
    GlobalFree(block);
    return nullptr;
  }
  std::memcpy(memory, text.c_str(), bytes);
  GlobalUnlock(block);
  return block;
}

}  // namespace

std::wstring ReadPasteText(size_t room, bool digits_only) {
  if (room == 0 || !OpenClipboard(nullptr))
    return {};
  std::wstring taken;
  if (HANDLE block = GetClipboardData(CF_UNICODETEXT))
    taken = TakeFromBlock(block, room, digits_only);
  CloseClipboard();
  return taken;
}

bool WriteClipboardText(const std::wstring& text) {
  if (!OpenClipboard(nullptr))
    return false;
  bool written = false;
  if (EmptyClipboard()) {
    HGLOBAL block = NewTextBlock(text);
    // Once SetClipboardData succeeds, the system owns the block; it is freed here only when that
    // failed.
    written = block && SetClipboardData(CF_UNICODETEXT, block);
    if (block && !written)
      GlobalFree(block);
  }
  CloseClipboard();
  return written;
}

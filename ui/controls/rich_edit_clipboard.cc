/*
 * Reads text from the clipboard, replaces it with Unicode text and filters digits out of a string.
 * Reading and writing each open the clipboard themselves and close it on every path after a
 * successful open, so neither may be called while the caller holds it open.
 */
#include "ui/controls/rich_edit_clipboard.h"

#include <cstring>

#include "base/code_page_conversion.h"
#include "platform/win32/clipboard_api.h"

namespace ui {

namespace {

// The text of a block holding zero-terminated characters, cut at the block's end.
template <typename Char>
std::basic_string<Char> BlockText(HANDLE block) {
  auto* data = static_cast<const Char*>(GlobalLock(block));
  if (!data)
    return {};
  // The block can be larger than its text or lack a terminator, so the count stops at the first
  // zero or the block's end.
  size_t capacity = GlobalSize(block) / sizeof(Char);
  size_t length = 0;
  while (length < capacity && data[length])
    ++length;
  std::basic_string<Char> text(data, length);
  GlobalUnlock(block);
  return text;
}

bool ReadOpenClipboard(std::wstring& text) {
  if (IsClipboardFormatAvailable(CF_UNICODETEXT)) {
    // The handle stays the clipboard's property: it is locked and copied, not freed.
    HANDLE block = GetClipboardData(CF_UNICODETEXT);
    if (!block)
      return false;
    text = BlockText<wchar_t>(block);
    return true;
  }
  if (!IsClipboardFormatAvailable(CF_TEXT))
    return false;
  HANDLE block = GetClipboardData(CF_TEXT);
  if (!block)
    return false;
  // 8-bit clipboard text is UTF-8 here.
  return tbase::MBCSToUnicode(BlockText<char>(block), text, CP_UTF8);
}

}  // namespace

bool ReadClipboardText(std::wstring& text) {
  text.clear();
  if (!OpenClipboard(nullptr))
    return false;
  bool read = ReadOpenClipboard(text);
  CloseClipboard();
  return read;
}

void SetClipboardUnicodeText(const std::wstring& text) {
  if (!OpenClipboard(nullptr))
    return;
  // Room for the terminator is included: two digits need three characters, 6 bytes.
  size_t bytes = (text.size() + 1) * sizeof(wchar_t);
  HGLOBAL block = EmptyClipboard() ? GlobalAlloc(GMEM_MOVEABLE, bytes) : nullptr;
  void* data = block ? GlobalLock(block) : nullptr;
  if (!data) {
    if (block)
      GlobalFree(block);
    CloseClipboard();
    return;
  }
  std::memcpy(data, text.c_str(), bytes);
  GlobalUnlock(block);
  // After success the system owns the block and it must not be freed; only a refused block is
  // still ours.
  if (!SetClipboardData(CF_UNICODETEXT, block))
    GlobalFree(block);
  CloseClipboard();
}

std::wstring KeepDigits(const std::wstring& text) {
  std::wstring digits;
  for (wchar_t character : text) {
    if (character >= L'0' && character <= L'9')
      digits.push_back(character);
  }
  return digits;
}

}  // namespace ui

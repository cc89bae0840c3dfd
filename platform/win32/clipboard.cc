/*
 * Keeps one text for the whole process and exchanges it with the display's CLIPBOARD selection
 * when that is in use. Writing stores the text as UTF-8 and offers it on the display; reading
 * first brings the stored text up to date with the selection's owner, then makes a fresh block in
 * the wanted format. A thread must open the clipboard before it reads, empties or sets it, and
 * closing ends the validity of both the fetched text and the blocks handed out. One mutex guards
 * all of this state and is released only while another owner is being asked.
 */
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/win32/clipboard_api.h"
#include "platform/win32/code_page.h"
#include "platform/win32/x11_clipboard.h"
#include "platform/win32/x11_display_access.h"
#include "platform/win32/x11_selection_reader.h"

namespace {

// The process's clipboard text, kept as UTF-8; the blocks handed out are made from it. While the
// display's CLIPBOARD is in use the text is only current while the process owns the selection;
// otherwise it is asked of the owner once per opening.
struct ClipboardState {
  std::mutex lock;
  // Opening belongs to a thread; the window passed to OpenClipboard plays no part.
  std::thread::id opened_by;
  bool open = false;
  bool has_text = false;
  bool current = false;
  std::string text;
  // Index 0 holds the CF_TEXT block, index 1 the CF_UNICODETEXT block.
  HGLOBAL handed_out[2] = {nullptr, nullptr};
};

ClipboardState& State() {
  // Never destroyed, so threads still running at exit can use the lock.
  static auto* state = new ClipboardState;
  return *state;
}

// The caller holds the state's lock.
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
  // The first call only counts. The length is passed explicitly, so no terminating zero is counted
  // and zeros inside the text do not end it.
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
    // The search is bounded by whole characters: with a 4-byte wchar_t, a 10-byte block is
    // searched for 2 characters and its last 2 bytes are ignored.
    size_t chars = wcsnlen(wide, size / sizeof(wchar_t));
    *text = Utf8FromWide(wide, chars);
  }
  GlobalUnlock(data);
  return true;
}

// kNotInUse leaves the stored text valid, while kNobody means that the display's clipboard is
// empty and clears it.
enum class DisplayOwner { kNotInUse, kThisProcess, kOther, kNobody };

DisplayOwner OwnerOnDisplay() {
  if (!X11Clipboard::InUse())
    return DisplayOwner::kNotInUse;
  X11DisplayAccess access;
  if (X11Clipboard::Get().OwnedHere(access))
    return DisplayOwner::kThisProcess;
  return X11Clipboard::Get().OwnedElsewhere(access) ? DisplayOwner::kOther : DisplayOwner::kNobody;
}

void OfferOnDisplay(const ClipboardState& state) {
  if (!X11Clipboard::InUse())
    return;
  X11DisplayAccess access;
  // An empty string is still offered as text; only has_text being false offers nothing.
  X11Clipboard::Get().Offer(access, state.has_text ? std::optional(state.text) : std::nullopt);
}

void SetText(ClipboardState& state, std::optional<std::string> text) {
  state.has_text = text.has_value();
  state.text = std::move(text).value_or(std::string());
  state.current = true;
}

// Brings the text up to date with the display's owner. The state's lock is let go while another
// owner is asked, so other threads are not held up by it.
void RefreshText(ClipboardState& state, std::unique_lock<std::mutex>& guard) {
  // Set by the first refresh or by a write and cleared on closing, so one opening sees one text.
  if (state.current)
    return;
  switch (OwnerOnDisplay()) {
    case DisplayOwner::kNotInUse:
    // In both cases nobody else can have replaced the stored text, so it stands.
    case DisplayOwner::kThisProcess:
      state.current = true;
      return;
    case DisplayOwner::kNobody:
      SetText(state, std::nullopt);
      return;
    case DisplayOwner::kOther:
      break;
  }
  guard.unlock();
  std::optional<std::string> text = X11SelectionReader().Read();
  guard.lock();
  // The lock was released during the read, so the result is stored only if this thread still has
  // the clipboard open.
  if (OpenedHere(state))
    SetText(state, std::move(text));
}

}  // namespace

BOOL OpenClipboard(HWND) {
  ClipboardState& state = State();
  std::lock_guard<std::mutex> guard(state.lock);
  // The same thread may open it again. Openings are not counted, so one CloseClipboard ends them
  // all.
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
  // Another program may take the selection once this is closed, so the next opening has to ask
  // again.
  state.current = false;
  FreeHandedOut(state);
  return TRUE;
}

BOOL EmptyClipboard() {
  ClipboardState& state = State();
  std::lock_guard<std::mutex> guard(state.lock);
  if (!OpenedHere(state))
    return FALSE;
  FreeHandedOut(state);
  // This also marks the text current, so a read later in this opening finds nothing and does not
  // ask the display.
  SetText(state, std::nullopt);
  OfferOnDisplay(state);
  return TRUE;
}

// Another owner is not asked: its text may or may not come when it is read.
BOOL IsClipboardFormatAvailable(UINT format) {
  ClipboardState& state = State();
  std::lock_guard<std::mutex> guard(state.lock);
  if (format != CF_TEXT && format != CF_UNICODETEXT)
    return FALSE;
  // A text already fetched or set in this opening answers without asking the display, but only for
  // the thread that has it open.
  if (OpenedHere(state) && state.current)
    return state.has_text;
  switch (OwnerOnDisplay()) {
    case DisplayOwner::kNotInUse:
    case DisplayOwner::kThisProcess:
      return state.has_text;
    case DisplayOwner::kOther:
      return TRUE;
    case DisplayOwner::kNobody:
      return FALSE;
  }
  return FALSE;
}

HANDLE GetClipboardData(UINT format) {
  ClipboardState& state = State();
  std::unique_lock<std::mutex> guard(state.lock);
  if (!OpenedHere(state) || (format != CF_TEXT && format != CF_UNICODETEXT))
    return nullptr;
  RefreshText(state, guard);
  // Checked again because RefreshText may have let the lock go.
  if (!OpenedHere(state) || !state.has_text)
    return nullptr;
  HGLOBAL& slot = state.handed_out[format == CF_TEXT ? 0 : 1];
  if (slot)
    GlobalFree(slot);
  if (format == CF_TEXT) {
    // One more than the size takes in the terminating zero: "ab" makes a 3-byte block here and 3
    // wchar_t in the other branch.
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
  // The text is copied out before the block is freed. On any null return the block is not freed
  // and stays the caller's.
  if (!ReadBlock(format, data, &text))
    return nullptr;
  GlobalFree(data);
  // Both formats share this one text, so setting the second format replaces what the first one
  // set.
  SetText(state, std::move(text));
  OfferOnDisplay(state);
  return data;
}

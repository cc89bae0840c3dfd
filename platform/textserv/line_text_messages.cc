// The messages of LineTextServices: editing, keys, mouse, focus and the edit queries.

#include <algorithm>
#include <limits>

#include "platform/textserv/caret_moves.h"
#include "platform/textserv/clipboard_text.h"
#include "platform/textserv/insertion_rules.h"
#include "platform/textserv/line_text_services.h"
#include "platform/textserv/rich_edit_messages.h"
#include "platform/win32/input_api.h"
#include "platform/win32/message_params.h"

namespace {

// What a host gets when it sets a limit of 0.
constexpr size_t kDefaultLimit = 65536;
// For text whose length the message does not tell; its terminating zero ends the scan.
constexpr size_t kUnbounded = std::numeric_limits<size_t>::max();
constexpr int kScrollLine = 8;
constexpr WPARAM kThumbTrack = 5;

// The high bit of the state tells that the key is down, which makes the value negative; the toggle
// bit does not count.
bool KeyHeld(int virtual_key) {
  return GetKeyState(virtual_key) < 0;
}

bool IsHighSurrogate(wchar_t character) {
  return character >= 0xD800 && character <= 0xDBFF;
}

bool IsLowSurrogate(wchar_t character) {
  return character >= 0xDC00 && character <= 0xDFFF;
}

// Needs a high and a low half and a wchar_t wider than 16 bits: 0xD83D and 0xDE00 give 0x10000 +
// 0xF400 + 0x200 = 0x1F600.
wchar_t Combine(wchar_t high, wchar_t low) {
  return static_cast<wchar_t>(0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00));
}

// Copies at most capacity - 1 characters and a terminating zero; answers the characters copied.
LRESULT CopyOut(const std::wstring& text, wchar_t* buffer, size_t capacity) {
  if (!buffer || capacity == 0)
    return 0;
  // One place is kept for the zero: a capacity of 5 takes 4 characters of a longer text.
  size_t count = std::min(text.size(), capacity - 1);
  std::copy_n(text.data(), count, buffer);
  buffer[count] = L'\0';
  return static_cast<LRESULT>(count);
}

template <typename T>
T* Pointer(LPARAM value) {
  return reinterpret_cast<T*>(value);
}

template <typename T>
T* Pointer(WPARAM value) {
  return reinterpret_cast<T*>(value);
}

}  // namespace

// Each group answers S_FALSE for a message that is not its own.
HRESULT LineTextServices::Dispatch(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) {
  // An error such as E_INVALIDARG ends the search like S_OK does. A key that OnKeyDown leaves
  // alone passes through the other groups, which do not know WM_KEYDOWN, and reaches the caller as
  // S_FALSE.
  HRESULT handled = HandleInput(message, wparam, lparam);
  if (handled == S_FALSE)
    handled = HandleEditing(message, wparam, lparam, result);
  if (handled == S_FALSE)
    handled = HandleQuery(message, wparam, lparam, result);
  if (handled == S_FALSE)
    handled = HandleSetting(message, wparam, lparam, result);
  return handled;
}

HRESULT LineTextServices::HandleInput(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_CHAR:
      OnChar(static_cast<wchar_t>(wparam));
      return S_OK;
    case WM_KEYDOWN:
      return OnKeyDown(static_cast<int>(wparam));
    case WM_LBUTTONDOWN:
      OnButtonDown(UnpackPoint(lparam));
      return S_OK;
    case WM_MOUSEMOVE:
      OnMouseMove(UnpackPoint(lparam));
      return S_OK;
    case WM_LBUTTONUP:
      OnButtonUp();
      return S_OK;
    case WM_LBUTTONDBLCLK:
      OnDoubleClick(UnpackPoint(lparam));
      return S_OK;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      OnFocus(message == WM_SETFOCUS);
      return S_OK;
    case WM_HSCROLL:
      OnScroll(wparam);
      return S_OK;
    // Taken without effect.
    case WM_TIMER:
    case WM_VSCROLL:
      return S_OK;
    default:
      return S_FALSE;
  }
}

HRESULT LineTextServices::HandleEditing(UINT message,
                                        WPARAM wparam,
                                        LPARAM lparam,
                                        LRESULT* result) {
  switch (message) {
    case WM_CUT:
      Cut();
      return S_OK;
    case WM_COPY:
      Copy();
      return S_OK;
    case WM_PASTE:
      Paste();
      return S_OK;
    case WM_CLEAR:
      ClearSelection();
      return S_OK;
    case WM_SETTEXT:
      // A null pointer empties the line.
      SetText(lparam ? std::wstring(Pointer<const wchar_t>(lparam)) : std::wstring());
      *result = TRUE;
      return S_OK;
    case EM_REPLACESEL:
      if (!lparam)
        return E_INVALIDARG;
      // Text from the host is cut to its first line and to the room left, but is not held to the
      // read-only or digits-only bits.
      ReplaceSelection(TakeInsertable(Pointer<const wchar_t>(lparam), kUnbounded,
                                      line_.RoomUnder(max_length_), false));
      return S_OK;
    case EM_SETSEL:
      SetSelection(static_cast<LONG>(wparam), static_cast<LONG>(lparam));
      *result = static_cast<LRESULT>(line_.selection_end());
      return S_OK;
    case EM_EXSETSEL: {
      auto* range = Pointer<const CHARRANGE>(lparam);
      if (!range)
        return E_INVALIDARG;
      SetSelection(range->cpMin, range->cpMax);
      *result = static_cast<LRESULT>(line_.selection_end());
      return S_OK;
    }
    default:
      return S_FALSE;
  }
}

HRESULT LineTextServices::HandleQuery(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) {
  switch (message) {
    // wparam is the buffer's size in characters, with the terminating zero included.
    case WM_GETTEXT:
      *result = CopyOut(line_.text(), Pointer<wchar_t>(lparam), wparam);
      return S_OK;
    case WM_GETTEXTLENGTH:
      *result = static_cast<LRESULT>(line_.length());
      return S_OK;
    case EM_GETSEL:
      *result = GetSelection(Pointer<DWORD>(wparam), Pointer<DWORD>(lparam));
      return S_OK;
    case EM_EXGETSEL: {
      auto* range = Pointer<CHARRANGE>(lparam);
      if (!range)
        return E_INVALIDARG;
      range->cpMin = static_cast<LONG>(line_.selection_start());
      range->cpMax = static_cast<LONG>(line_.selection_end());
      return S_OK;
    }
    case EM_GETSELTEXT: {
      auto* buffer = Pointer<wchar_t>(lparam);
      if (!buffer)
        return E_INVALIDARG;
      // The message carries no buffer size, so the caller's buffer must hold the whole selection
      // and a zero.
      std::wstring selected = line_.SelectedText();
      *result = CopyOut(selected, buffer, selected.size() + 1);
      return S_OK;
    }
    case EM_GETTEXTEX: {
      auto* request = Pointer<const GETTEXTEX>(wparam);
      // One code page is served. cb counts bytes, hence the division before CopyOut, which expects
      // characters.
      if (!request || request->codepage != kWideTextCodePage || !lparam)
        return E_INVALIDARG;
      *result = CopyOut(line_.text(), Pointer<wchar_t>(lparam), request->cb / sizeof(wchar_t));
      return S_OK;
    }
    case EM_GETTEXTLENGTHEX: {
      auto* request = Pointer<const GETTEXTLENGTHEX>(wparam);
      if (!request || request->codepage != kWideTextCodePage)
        return E_INVALIDARG;
      *result = static_cast<LRESULT>(line_.length());
      return S_OK;
    }
    default:
      return S_FALSE;
  }
}

HRESULT LineTextServices::HandleSetting(UINT message,
                                        WPARAM wparam,
                                        LPARAM lparam,
                                        LRESULT* result) {
  switch (message) {
    case EM_SETEVENTMASK:
      *result = event_mask_;
      // Replaced after the old mask is answered, so that a host can put it back later.
      event_mask_ = static_cast<DWORD>(lparam);
      return S_OK;
    case EM_SETLANGOPTIONS:
      *result = TRUE;
      return S_OK;
    case EM_SETPARAFORMAT:
      *result = SetParaFormat(Pointer<const PARAFORMAT2>(lparam)) ? TRUE : FALSE;
      return S_OK;
    case EM_LIMITTEXT:
    case EM_EXLIMITTEXT: {
      size_t limit = message == EM_LIMITTEXT ? wparam : static_cast<size_t>(lparam);
      // A limit below the present length cuts nothing; RoomUnder then answers 0 until enough is
      // deleted.
      max_length_ = limit == 0 ? kDefaultLimit : limit;
      return S_OK;
    }
    default:
      return S_FALSE;
  }
}

LRESULT LineTextServices::GetSelection(DWORD* start_out, DWORD* end_out) const {
  auto start = static_cast<DWORD>(line_.selection_start());
  auto end = static_cast<DWORD>(line_.selection_end());
  if (start_out)
    *start_out = start;
  if (end_out)
    *end_out = end;
  // The return value has 16 bits for each end, so it is -1 when either is above 65535; the two out
  // values carry the full positions.
  return (start > 0xFFFF || end > 0xFFFF) ? -1 : PackWords(start, end);
}

// Takes the alignment; the other members are the host's to keep.
bool LineTextServices::SetParaFormat(const PARAFORMAT2* format) {
  if (!format || format->cbSize != sizeof(PARAFORMAT2))
    return false;
  WORD alignment = format->wAlignment;
  // An alignment outside left to center is ignored, yet the call still succeeds.
  if ((format->dwMask & PFM_ALIGNMENT) && alignment >= PFA_LEFT && alignment <= PFA_CENTER) {
    alignment_ = alignment;
    view_changed_ = true;
  }
  return true;
}

// S_FALSE leaves the key to the caller; S_OK claims it even when nothing changed, as with Left at
// the start of the text.
HRESULT LineTextServices::OnKeyDown(int virtual_key) {
  bool shift = KeyHeld(VK_SHIFT);
  bool control = KeyHeld(VK_CONTROL);
  switch (virtual_key) {
    case VK_LEFT:
    case VK_RIGHT:
      MoveHorizontally(virtual_key == VK_RIGHT, control);
      return S_OK;
    case VK_HOME:
      line_.MoveCaret(0, shift);
      return S_OK;
    case VK_END:
      line_.MoveCaret(line_.length(), shift);
      return S_OK;
    case VK_DELETE:
      // Shift+Delete cuts; Ctrl+Delete removes up to the next word start.
      shift ? Cut() : DeleteForward(control);
      return S_OK;
    case VK_INSERT:
      if (control)
        Copy();
      else if (shift)
        Paste();
      return S_OK;
    // The deletion happens on the WM_CHAR that follows; doing it here as well would take two
    // characters.
    case VK_BACK:
      return S_OK;
  }
  // Without Ctrl the letters below are ordinary typing and arrive as WM_CHAR.
  if (!control)
    return S_FALSE;
  switch (virtual_key) {
    case 'A':
      line_.Select(0, line_.length());
      return S_OK;
    case 'C':
      Copy();
      return S_OK;
    case 'X':
      Cut();
      return S_OK;
    case 'V':
      Paste();
      return S_OK;
  }
  return S_FALSE;
}

void LineTextServices::MoveHorizontally(bool forward, bool by_word) {
  bool extend = KeyHeld(VK_SHIFT);
  // A plain arrow key collapses the selection to the edge on its side without a further step: with
  // 2 to 5 selected, Right goes to 5 and Left to 2.
  if (!extend && !by_word && line_.HasSelection()) {
    line_.MoveCaret(forward ? line_.selection_end() : line_.selection_start(), false);
    return;
  }
  const LineLayout& line = Layout();
  size_t from = line_.active();
  size_t to = 0;
  if (by_word)
    to = forward ? NextWordStart(line, from) : PreviousWordStart(line, from);
  else
    to = forward ? NextCursorPosition(line, from) : PreviousCursorPosition(line, from);
  line_.MoveCaret(to, extend);
}

void LineTextServices::OnChar(wchar_t character) {
  wchar_t high = high_surrogate_;
  // Cleared on every character, so a high half pairs only with the one right after it. A low half
  // on its own stays a surrogate and is refused by IsInsertable.
  high_surrogate_ = 0;
  if (IsHighSurrogate(character)) {
    high_surrogate_ = character;
    return;
  }
  if (IsLowSurrogate(character) && high)
    character = Combine(high, character);
  if (ReadOnly())
    return;
  // VK_BACK has the same value as the backspace character, 8. It is caught before IsInsertable,
  // which refuses control characters.
  if (character == VK_BACK) {
    DeleteBackward();
    return;
  }
  // The room includes the selection, so typing over selected text works even in a full line.
  if (!IsInsertable(character, HasBit(TXTBIT_DIGITSONLY)) || line_.RoomUnder(max_length_) == 0)
    return;
  ReplaceSelection(std::wstring(1, character));
}

// One character back, not a whole cluster, so that a mark typed last is taken back alone.
void LineTextServices::DeleteBackward() {
  // Selecting the character first lets one path remove either it or an existing selection. At
  // position 0 nothing gets selected and ClearSelection does nothing.
  if (!line_.HasSelection() && line_.active() > 0)
    line_.Select(line_.active() - 1, line_.active());
  ClearSelection();
}

void LineTextServices::DeleteForward(bool by_word) {
  // Checked before the selection is widened, or a read-only line would end up with a selection the
  // user did not make.
  if (ReadOnly())
    return;
  if (!line_.HasSelection()) {
    const LineLayout& line = Layout();
    size_t from = line_.active();
    line_.Select(from, by_word ? NextWordStart(line, from) : NextCursorPosition(line, from));
  }
  ClearSelection();
}

void LineTextServices::Copy() {
  // Keeps the text of a password field off the clipboard; Cut tests the same bit.
  if (HasBit(TXTBIT_USEPASSWORD) || !line_.HasSelection())
    return;
  WriteClipboardText(line_.SelectedText());
}

// The selection goes only once the clipboard holds it.
void LineTextServices::Cut() {
  if (ReadOnly() || HasBit(TXTBIT_USEPASSWORD) || !line_.HasSelection())
    return;
  if (WriteClipboardText(line_.SelectedText()))
    ClearSelection();
}

void LineTextServices::Paste() {
  if (ReadOnly())
    return;
  std::wstring text = ReadPasteText(line_.RoomUnder(max_length_), HasBit(TXTBIT_DIGITSONLY));
  // An empty result, from a failed read or from text with nothing insertable, must not delete the
  // selection.
  if (!text.empty())
    ReplaceSelection(text);
}

void LineTextServices::ClearSelection() {
  if (ReadOnly() || !line_.HasSelection())
    return;
  ReplaceSelection(std::wstring());
}

void LineTextServices::ReplaceSelection(const std::wstring& text) {
  // Typing, pasting, clearing and EM_REPLACESEL meet here. Replacing a selection by the same text
  // moves the caret but leaves the version and the layout alone.
  if (line_.ReplaceSelection(text)) {
    ++text_version_;
    ResetLayout();
  }
}

void LineTextServices::SetText(const std::wstring& text) {
  // The length limit is not applied to text set as a whole.
  if (line_.SetText(FirstLine(text))) {
    ++text_version_;
    ResetLayout();
  }
  // Reset even for an unchanged text, because the caret goes back to the start in either case.
  scroll_ = 0;
}

// A negative start removes the selection, the caret going to the end; a negative end is the end.
void LineTextServices::SetSelection(LONG start, LONG end) {
  size_t length = line_.length();
  if (start < 0) {
    line_.Select(length, length);
    return;
  }
  // (0, -1) selects everything. The start becomes the anchor and the end the caret, so (5, 2)
  // leaves the caret at 2; Select cuts positions past the end.
  line_.Select(static_cast<size_t>(start), end < 0 ? length : static_cast<size_t>(end));
}

void LineTextServices::OnButtonDown(POINT point) {
  if (!focused_)
    host_->TxSetFocus();
  // With Shift the old anchor stays, so a click extends the selection; without it the click sets
  // the anchor for the drag.
  line_.MoveCaret(CaretAt(point), KeyHeld(VK_SHIFT));
  selecting_ = true;
  // Capture keeps the moves and the release coming when the pointer leaves the window.
  host_->TxSetCapture(TRUE);
}

void LineTextServices::OnMouseMove(POINT point) {
  if (selecting_)
    line_.MoveCaret(CaretAt(point), true);
}

void LineTextServices::OnButtonUp() {
  // Gives back only a capture that OnButtonDown took.
  if (!selecting_)
    return;
  selecting_ = false;
  host_->TxSetCapture(FALSE);
}

void LineTextServices::OnDoubleClick(POINT point) {
  const LineLayout& line = Layout();
  // Uses the character under the pointer rather than the nearest caret position, which on the far
  // half of a word's last letter already lies behind the word.
  size_t character = line.HitTest(point.x - LineLeft(ClientTextRect())).character;
  WordSpan word = WordAround(line, character);
  line_.Select(word.start, word.end);
}

void LineTextServices::OnFocus(bool focused) {
  focused_ = focused;
  if (!focused)
    HideCaret();
}

void LineTextServices::OnScroll(WPARAM wparam) {
  // Not below 0, so that a page step cannot turn round when the rectangle is inverted.
  int width = std::max<LONG>(ClientTextRect().right - ClientTextRect().left, 0);
  switch (wparam & 0xFFFF) {
    case SB_LINEUP:
      scroll_ -= kScrollLine;
      break;
    case SB_LINEDOWN:
      scroll_ += kScrollLine;
      break;
    case SB_PAGEUP:
      scroll_ -= width;
      break;
    case SB_PAGEDOWN:
      scroll_ += width;
      break;
    case SB_THUMBPOSITION:
    case kThumbTrack:
      // The thumb position comes in the high word as an unsigned 16-bit value, 0 to 65535.
      scroll_ = static_cast<int>((wparam >> 16) & 0xFFFF);
      break;
    case SB_TOP:
      scroll_ = 0;
      break;
    case SB_BOTTOM:
      // Stands for the far end and relies on ClampScroll to bring it into range.
      scroll_ = std::numeric_limits<int>::max();
      break;
  }
  ClampScroll();
}

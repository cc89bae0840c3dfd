/*
 * Runs a windowless rich edit engine inside a control: text, selection and format requests go to
 * it as edit messages through TxSendMessage, and its notices come back through OnTxNotify. The
 * engine exists only after DoInit has created it; until then SetText just stores the text, which
 * is handed over at creation. The blinking caret and the engine's own timers run on TimerManager
 * with callbacks that hold a bare pointer to the control, so their flags must be cancelled before
 * the control goes.
 */
#include "ui/controls/rich_edit.h"

#include <vector>

#include "base/code_page_conversion.h"
#include "ui/controls/rich_edit_char_format.h"
#include "ui/controls/scroll_bar.h"
#include "ui/controls/txt_win_host.h"
#include "ui/core/default_text_colors.h"
#include "ui/core/language_table.h"
#include "ui/framework/layout.h"
#include "ui/framework/timer_manager.h"
#include "ui/framework/window.h"

namespace ui {

namespace {

constexpr int kCaretBlinkMilliseconds = 500;
constexpr int kRepeatUntilCancelled = -1;
constexpr DWORD kDefaultCharFormatMask = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_SIZE |
                                         CFM_COLOR | CFM_FACE | CFM_OFFSET | CFM_CHARSET;
constexpr BYTE kLineSpacingRuleTwips = 4;

}  // namespace

RichEdit::RichEdit()
    : ScrollableBox(new Layout),
      current_text_colour_(DefaultTextColor),
      normal_text_colour_(DefaultTextColor),
      disabled_text_colour_(DefaultTextColor) {}

RichEdit::~RichEdit() {
  if (host_)
    host_->Release();
  host_ = nullptr;
  // Comes after the host's release, so that a timer set during the release is cancelled as well.
  CancelTimers();
  caret_blink_.Cancel();
}

void RichEdit::DoInit() {
  if (initialised_)
    return;
  auto* host = new CTxtWinHost;
  TextHostCreation creation{style_, text_.c_str()};
  // The control holds one reference to the host: given back here when Init fails, otherwise in the
  // destructor.
  if (host->Init(this, &creation)) {
    host_ = host;
  } else {
    host->Release();
  }
  if (host_) {
    host_->SetHostFlag(CTxtWinHost::kFlagTransparent, true);
    // The engine has to be told that the back style changed, or it may go on using the one it read
    // earlier.
    host_->GetTextServices()->OnTxPropertyBitsChange(TXTBIT_BACKSTYLECHANGE, 0);
    // Zero turns off the engine's language options, such as changing the font by itself to suit
    // the keyboard.
    TxSendMessage(EM_SETLANGOPTIONS, 0, 0, nullptr);
    // The engine reports only what the mask names; without ENM_CHANGE no text change event would
    // be raised.
    TxSendMessage(EM_SETEVENTMASK, 0, ENM_CHANGE, nullptr);
    ActivateInPlace();
  }
  ResetBarsWithRange();
  ApplyLineSpacing();
  // Set even when the host could not be made, so creation is not tried again; messages then return
  // S_FALSE and do nothing.
  initialised_ = true;
}

void RichEdit::ActivateInPlace() {
  if (!host_)
    return;
  // Raised before the call, so the host already counts as active if the engine asks during
  // activation; taken back on failure.
  host_->SetHostFlag(CTxtWinHost::kFlagInPlaceActive, true);
  if (FAILED(host_->GetTextServices()->OnTxInPlaceActivate(nullptr)))
    host_->SetHostFlag(CTxtWinHost::kFlagInPlaceActive, false);
}

void RichEdit::ResetBarsWithRange() {
  for (ScrollBar* bar : {GetVerticalScrollBar(), GetHorizontalScrollBar()}) {
    if (bar && bar->GetScrollRange() != 0)
      ResetBar(bar);
  }
}

void RichEdit::ResetBar(ScrollBar* bar) {
  if (!bar)
    return;
  bar->SetScrollRange(0);
  bar->SetScrollPos(0);
  bar->SetVisible(false);
  bar->SetPos(bar->GetPos());
}

void RichEdit::ApplyLineSpacing() {
  // A negative spacing means none was set, and the engine keeps its own.
  if (!host_ || line_spacing_ < 0)
    return;
  PARAFORMAT2 format{};
  format.cbSize = sizeof(PARAFORMAT2);
  format.dwMask = PFM_LINESPACING;
  // This rule reads the spacing as an exact distance in twips, twentieths of a point: 300 is 15
  // points.
  format.bLineSpacingRule = kLineSpacingRuleTwips;
  format.dyLineSpacing = line_spacing_;
  LRESULT result = 0;
  TxSendMessage(EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&format), &result);
  // The host's copy changes only when the engine has accepted the format; the result stays 0 if
  // the message never reached it.
  if (result == 1)
    host_->SetParaFormat(format);
}

HDC RichEdit::GetWindowDC() const {
  return window_ ? window_->GetPaintDC() : nullptr;
}

int RichEdit::GetVerticalDpi() const {
  // Without a window the device context is null and the query yields no resolution, hence the
  // fallback.
  return DpiOrDefault(GetDeviceCaps(GetWindowDC(), LOGPIXELSY));
}

int RichEdit::GetHorizontalDpi() const {
  return DpiOrDefault(GetDeviceCaps(GetWindowDC(), LOGPIXELSX));
}

HRESULT RichEdit::InitDefaultCharFormat(CHARFORMAT2W* format) const {
  LOGFONTW logfont;
  // On failure the caller's structure is left untouched.
  if (!format || !ReadLogFont(FontOfId(font_id_), logfont))
    return E_FAIL;
  *format = {};
  format->cbSize = sizeof(CHARFORMAT2W);
  format->dwMask = kDefaultCharFormatMask;
  format->crTextColor = ColorRefOfName(current_text_colour_);
  format->yOffset = 0;
  ApplyFontToCharFormat(logfont, GetVerticalDpi(), *format);
  return S_OK;
}

HRESULT RichEdit::TxSendMessage(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) const {
  // S_FALSE passes the SUCCEEDED test, so a caller that needs to know whether the engine ran must
  // compare with S_OK, as TextLength does.
  if (!host_ || !host_->GetTextServices())
    return S_FALSE;
  LRESULT ignored = 0;
  return host_->GetTextServices()->TxSendMessage(message, wparam, lparam,
                                                 result ? result : &ignored);
}

void RichEdit::SetText(const std::wstring& text) {
  text_ = text;
  if (!initialised_)
    return;
  // The range 0 to -1 selects the whole text, so replacing the selection replaces everything.
  // FALSE in the second message keeps the change out of the undo history.
  CHARRANGE all = {0, -1};
  TxSendMessage(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&all), nullptr);
  TxSendMessage(EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()), nullptr);
}

int RichEdit::TextLength() const {
  GETTEXTLENGTHEX query = {GTL_DEFAULT, kWideTextCodePage};
  LRESULT length = 0;
  if (TxSendMessage(EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&query), 0, &length) != S_OK)
    return 0;
  return length > 0 ? static_cast<int>(length) : 0;
}

std::string RichEdit::GetUTF8Text() const {
  int length = TextLength();
  if (length == 0)
    return std::string();
  std::vector<wchar_t> buffer(static_cast<size_t>(length) + 1, L'\0');
  GETTEXTEX query{};
  // The size is in bytes and includes the closing null: 5 characters need 6 units, 12 bytes.
  query.cb = static_cast<DWORD>(buffer.size() * sizeof(wchar_t));
  query.flags = GT_DEFAULT;
  query.codepage = kWideTextCodePage;
  TxSendMessage(EM_GETTEXTEX, reinterpret_cast<WPARAM>(&query),
                reinterpret_cast<LPARAM>(buffer.data()), nullptr);
  // Ends the string inside the buffer whatever the engine wrote; if it wrote nothing, the
  // zero-filled buffer gives an empty string.
  buffer.back() = L'\0';
  return tbase::UTF16ToUTF8(std::wstring(buffer.data()));
}

void RichEdit::SetUTF8Text(const std::string& text) {
  SetText(tbase::UTF8ToUTF16(text));
}

std::wstring RichEdit::GetSelText() const {
  if (!host_)
    return std::wstring();
  CHARRANGE selection = {0, 0};
  TxSendMessage(EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&selection), nullptr);
  if (selection.cpMax <= selection.cpMin || selection.cpMin < 0)
    return std::wstring();
  // EM_GETSELTEXT takes no buffer size, so the room must come from the selection itself: 3 to 8
  // needs 5 units and one for the null.
  std::vector<wchar_t> buffer(static_cast<size_t>(selection.cpMax - selection.cpMin) + 1, L'\0');
  TxSendMessage(EM_GETSELTEXT, 0, reinterpret_cast<LPARAM>(buffer.data()), nullptr);
  buffer.back() = L'\0';
  return std::wstring(buffer.data());
}

bool RichEdit::OnTxTextChanged() {
  if (window_)
    SendEvent(kEventTextChange);
  return true;
}

void RichEdit::OnTxNotify(DWORD code, void* data) {
  switch (code) {
    case EN_CHANGE:
      OnTxTextChanged();
      return;
    case EN_MSGFILTER:
    case EN_SELCHANGE:
    case EN_DROPFILES:
    case EN_PROTECTED:
    case EN_STOPNOUNDO:
    case EN_SAVECLIPBOARD:
    case EN_OLEOPFAILED:
    case EN_OBJECTPOSITIONS:
    case EN_DRAGDROPDONE:
      if (data)
        NotifyWindow(code, static_cast<NMHDR*>(data), false);
      return;
    case EN_LINK:
      OnLinkNotify(static_cast<ENLINK*>(data));
      return;
    default:
      return;
  }
}

// Fills in the header anew, because the engine has no window of its own to name as sender. A link
// notice carries EN_LINK in WPARAM instead of the window's id.
void RichEdit::NotifyWindow(UINT code, NMHDR* header, bool link) {
  if (!window_)
    return;
  HWND hwnd = window_->GetHWND();
  header->hwndFrom = hwnd;
  header->idFrom = static_cast<UINT_PTR>(GetWindowLongW(hwnd, GWL_ID));
  header->code = code;
  WPARAM wparam = link ? EN_LINK : header->idFrom;
  SendMessageW(hwnd, WM_NOTIFY, wparam, reinterpret_cast<LPARAM>(header));
}

void RichEdit::OnLinkNotify(ENLINK* link) {
  // Only the release of the left button counts as a click; other mouse messages over a link are
  // dropped.
  if (!link || link->msg != WM_LBUTTONUP || !window_)
    return;
  // Selecting the link's range lets GetSelText read its text; the selection stays on the link
  // afterwards.
  TxSendMessage(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&link->chrg), nullptr);
  std::wstring text = GetSelText();
  // The window reads every WM_NOTIFY as a header, so the text goes behind one.
  RichEditLinkNotify notify{{}, text.c_str()};
  // The header and the text live on this stack frame, which is enough because SendMessageW returns
  // only after the window has handled them.
  NotifyWindow(EN_LINK, &notify.header, true);
}

void RichEdit::ShowCaret(bool show) {
  // Cancelled first, so that showing the caret twice does not leave two timers flipping the phase
  // against each other. Once shown, it is hidden at 500 ms and back at 1000 ms.
  caret_blink_.Cancel();
  caret_phase_ = show;
  if (show) {
    auto blink = [this] {
      caret_phase_ = !caret_phase_;
      Invalidate();
    };
    TimerManager::GetInstance().AddCancelableTimer(caret_blink_.GetWeakFlag(), blink,
                                                   kCaretBlinkMilliseconds, kRepeatUntilCancelled);
  }
  Invalidate();
}

void RichEdit::SetTimer(UINT id, UINT timeout) {
  // A new id gets its entry here. For a known id the running timer is cancelled first, so setting
  // it again restarts it with the new timeout.
  tbase::WeakCallbackFlag& group = timers_[id];
  group.Cancel();
  // The engine's timer task.
  auto tick = [this, id] { TxSendMessage(WM_TIMER, id, 0, nullptr); };
  TimerManager::GetInstance().AddCancelableTimer(group.GetWeakFlag(), tick,
                                                 static_cast<int>(timeout), kRepeatUntilCancelled);
}

void RichEdit::KillTimer(UINT id) {
  auto found = timers_.find(id);
  if (found == timers_.end())
    return;
  found->second.Cancel();
  timers_.erase(found);
}

void RichEdit::CancelTimers() {
  for (auto& [id, group] : timers_)
    group.Cancel();
  timers_.clear();
}

std::wstring RichEdit::GetPromptText() const {
  // A literal prompt wins over the id. Text found by id is looked up at each call and not stored.
  if (!prompt_text_.empty() || prompt_text_id_.empty())
    return prompt_text_;
  return LanguageTable::GetInstance().GetString(prompt_text_id_);
}

void RichEdit::SetPromptText(const std::wstring& text) {
  if (text == prompt_text_)
    return;
  prompt_text_ = text;
  Invalidate();
}

void RichEdit::SetPromptTextId(const std::wstring& id) {
  if (id == prompt_text_id_)
    return;
  prompt_text_id_ = id;
  Invalidate();
}

void RichEdit::SetEnabled(bool enabled) {
  if (enabled == enabled_)
    return;
  enabled_ = enabled;
  if (enabled) {
    // Enabling returns to the normal state, whatever state was held before.
    state_ = kControlStateNormal;
    SetTextColor(normal_text_colour_);
  } else {
    state_ = kControlStateDisabled;
    SetTextColor(disabled_text_colour_);
  }
  Invalidate();
}

SIZE RichEdit::MeasureSize(SIZE /*available*/) {
  bool auto_width = fixed_size_.cx == kDimensionAuto;
  bool auto_height = fixed_size_.cy == kDimensionAuto;
  if ((!auto_width && !auto_height) || !host_)
    return fixed_size_;
  // Zero marks the side to be measured: a fixed width of 200 with automatic height asks for
  // NaturalSize(200, 0). Padding is added to the measured side only, so a natural height of 40
  // with 4 above and below gives 48.
  int width = auto_width ? 0 : fixed_size_.cx;
  int height = (!auto_width && auto_height) ? 0 : fixed_size_.cy;
  SIZE natural = NaturalSize(width, height);
  RECT padding = layout_->GetPadding();
  SIZE size = fixed_size_;
  if (auto_width)
    size.cx = natural.cx + padding.left + padding.right;
  else
    size.cy = natural.cy + padding.top + padding.bottom;
  return size;
}

}  // namespace ui

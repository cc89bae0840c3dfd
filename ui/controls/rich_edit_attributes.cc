/*
 * Turns the skin's name and value strings into the edit's state. SetAttribute offers a name first
 * to the style words, then to the colours, then to its own list, and hands the rest to Box. Style
 * words change the style bits and the flags beside them, while font, rich mode and text colour are
 * stored first and then also pushed to the host when there is one. Setting those before the host
 * exists is therefore allowed: the members keep the values until then.
 */
#include <cwchar>

#include "ui/controls/rich_edit.h"
#include "ui/controls/rich_edit_char_format.h"
#include "ui/controls/txt_win_host.h"
#include "ui/core/dpi_scale.h"
#include "ui/core/language_table.h"

namespace ui {

namespace {

// Skin values may start with blanks.
std::wstring WithoutLeadingBlanks(const std::wstring& value) {
  size_t start = 0;
  // Everything up to and including the space character counts as blank, so tabs and line breaks go
  // too. A value of blanks alone gives an empty string.
  while (start < value.size() && value[start] <= L' ')
    ++start;
  return value.substr(start);
}

void SetBits(DWORD& style, DWORD bits, bool on) {
  if (on)
    style |= bits;
  else
    style &= ~bits;
}

// Four decimal integers, each followed by one separator character.
RECT ParseFourIntegers(const std::wstring& value) {
  RECT rect = {0, 0, 0, 0};
  LONG* fields[] = {&rect.left, &rect.top, &rect.right, &rect.bottom};
  const wchar_t* cursor = value.c_str();
  for (LONG* field : fields) {
    wchar_t* end = nullptr;
    *field = static_cast<LONG>(std::wcstol(cursor, &end, 10));
    // Stops at a missing number or at the end of the text, and the fields not reached stay 0:
    // "5,3" gives left 5, top 3, right 0, bottom 0. Stopping here also keeps the step over the
    // separator from passing the terminator.
    if (end == cursor || !*end)
      break;
    cursor = end + 1;
  }
  return rect;
}

}  // namespace

void RichEdit::SetAttribute(const std::wstring& name, const std::wstring& value) {
  // The helpers return true for a name they know, even when its value changed nothing, so such a
  // name never reaches the list below or Box.
  if (SetStyleAttribute(name, value) || SetColourAttribute(name, value))
    return;
  bool is_true = value == L"true";
  if (name == L"linespace") {
    line_spacing_ = static_cast<int>(std::wcstol(value.c_str(), nullptr, 10));
  } else if (name == L"textpadding") {
    SetTextPadding(value);
  } else if (name == L"align") {
    SetAlignment(value);
  } else if (name == L"promptmode") {
    // Only switches the mode on; another value leaves it as it was.
    if (is_true)
      prompt_mode_ = true;
  } else if (name == L"prompttext") {
    SetPromptText(value);
  } else if (name == L"prompttextid") {
    SetPromptTextId(value);
  } else if (name == L"focusedimage") {
    focused_image_.ClearCache();
    focused_image_.Reset();
    focused_image_.attribute_text = value;
    focused_image_.file_name = value;
    ParseImageAttributes(focused_image_, value);
    Invalidate();
  } else if (name == L"font") {
    SetFont(value);
  } else if (name == L"text") {
    SetText(value);
  } else if (name == L"textid") {
    // The id is looked up once, now; the edit keeps the resulting string and not the id.
    SetText(LanguageTable::GetInstance().GetString(value));
  } else if (name == L"wanttab") {
    want_tab_ = is_true;
  } else if (name == L"wantreturnmsg") {
    want_return_message_ = is_true;
  } else if (name == L"returnmsgwantctrl") {
    return_message_wants_ctrl_ = is_true;
  } else if (name == L"rich") {
    SetRich(is_true);
  } else {
    // The scrollable box's own words are not this control's.
    Box::SetAttribute(name, value);
  }
}

// The style words; they reach the engine only through its start.
bool RichEdit::SetStyleAttribute(const std::wstring& name, const std::wstring& value) {
  bool is_true = value == L"true";
  bool is_false = value == L"false";
  // Acts only on the exact words "true" and "false"; another value leaves the bit and the member
  // untouched. Both are written together so that, for example, ES_READONLY and read_only_ agree.
  auto flag = [&](DWORD bits, bool* member) {
    if (!is_true && !is_false)
      return;
    SetBits(style_, bits, is_true);
    if (member)
      *member = is_true;
  };
  // Unlike the flags below, the scroll bar words take every value other than "true" as off.
  if (name == L"vscrollbar")
    SetScrollBarStyle(true, is_true);
  else if (name == L"hscrollbar")
    SetScrollBarStyle(false, is_true);
  else if (name == L"autovscroll")
    flag(ES_AUTOVSCROLL, nullptr);
  else if (name == L"autohscroll")
    flag(ES_AUTOHSCROLL, nullptr);
  else if (name == L"multiline")
    flag(ES_MULTILINE, nullptr);
  else if (name == L"readonly")
    flag(ES_READONLY, &read_only_);
  else if (name == L"password")
    flag(ES_PASSWORD, &password_);
  else if (name == L"number")
    flag(ES_NUMBER, &digits_only_);
  else
    return false;
  return true;
}

void RichEdit::SetScrollBarStyle(bool vertical, bool enable) {
  DWORD bar = vertical ? WS_VSCROLL : WS_HSCROLL;
  DWORD other = vertical ? WS_HSCROLL : WS_VSCROLL;
  if (enable) {
    style_ |= bar | ES_DISABLENOSCROLL;
  } else {
    style_ &= ~bar;
    // ES_DISABLENOSCROLL is shared by both bars, so it goes only with the last one: with both on,
    // switching the vertical bar off keeps it because WS_HSCROLL is still set.
    if (!(style_ & other))
      style_ &= ~ES_DISABLENOSCROLL;
  }
  // EnableScrollBar takes the state of both bars at once, so the one not named is passed as it
  // stands now.
  bool keep_vertical = GetVerticalScrollBar() != nullptr;
  bool keep_horizontal = GetHorizontalScrollBar() != nullptr;
  EnableScrollBar(vertical ? enable : keep_vertical, vertical ? keep_horizontal : enable);
}

bool RichEdit::SetColourAttribute(const std::wstring& name, const std::wstring& value) {
  if (name == L"normaltextcolor") {
    normal_text_colour_ = WithoutLeadingBlanks(value);
    // The colour is stored in either state but applied only when it fits the present one;
    // otherwise an enabled edit would take on its disabled colour.
    if (IsEnabled())
      SetTextColor(normal_text_colour_);
  } else if (name == L"disabledtextcolor") {
    disabled_text_colour_ = WithoutLeadingBlanks(value);
    if (!IsEnabled())
      SetTextColor(disabled_text_colour_);
  } else if (name == L"caretcolor") {
    caret_colour_ = WithoutLeadingBlanks(value);
  } else if (name == L"promptcolor") {
    prompt_colour_ = WithoutLeadingBlanks(value);
  } else {
    return false;
  }
  return true;
}

// Each word found anywhere in the value; later words of the list win.
void RichEdit::SetAlignment(const std::wstring& value) {
  // "hcenter,vcenter" centres both ways. "left" has no bit of its own and just clears the other
  // two, and "left right" ends up right-aligned because that test runs later.
  auto has = [&value](const wchar_t* word) { return value.find(word) != std::wstring::npos; };
  if (has(L"left"))
    style_ &= ~(ES_CENTER | ES_RIGHT);
  if (has(L"hcenter")) {
    style_ |= ES_CENTER;
    style_ &= ~ES_RIGHT;
  }
  if (has(L"right")) {
    style_ |= ES_RIGHT;
    style_ &= ~ES_CENTER;
  }
  if (has(L"top"))
    vertical_alignment_ = kVerAlignTop;
  if (has(L"vcenter"))
    vertical_alignment_ = kVerAlignCenter;
  if (has(L"bottom"))
    vertical_alignment_ = kVerAlignBottom;
}

void RichEdit::SetTextPadding(const std::wstring& value) {
  RECT padding = ParseFourIntegers(value);
  // The skin's numbers are scaled once here, so text_padding_ holds scaled values.
  DpiScale::GetInstance().ScaleRect(padding);
  text_padding_ = padding;
  // With an automatic dimension the padding changes the edit's own size, so an ancestor must be
  // laid out again; with fixed dimensions a repaint is enough.
  if (HasAutoDimension(*this))
    ArrangeAncestor();
  else
    Invalidate();
}

void RichEdit::SetFont(const std::wstring& font_id) {
  font_id_ = font_id;
  if (host_)
    host_->SetFont(FontOfId(font_id_));
}

void RichEdit::SetRich(bool rich) {
  rich_ = rich;
  if (!host_)
    return;
  host_->SetHostFlag(CTxtWinHost::kFlagRichText, rich);
  // The first argument names the property bits that changed, the second gives their new values, so
  // 0 there means plain text.
  host_->GetTextServices()->OnTxPropertyBitsChange(TXTBIT_RICHTEXT, rich ? TXTBIT_RICHTEXT : 0);
}

void RichEdit::SetTextColor(const std::wstring& name) {
  if (name == current_text_colour_)
    return;
  current_text_colour_ = name;
  if (!host_)
    return;
  // The host must hold the new colour before the notification, because the engine answers it by
  // asking the host for the character format again.
  host_->SetTextColor(ColorRefOfName(name));
  host_->GetTextServices()->OnTxPropertyBitsChange(TXTBIT_CHARFORMATCHANGE,
                                                   TXTBIT_CHARFORMATCHANGE);
}

}  // namespace ui

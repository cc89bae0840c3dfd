#pragma once

// The text entry of the skins ("RichEdit"): single- or multi-line, read-only, password or
// digits-only text with a prompt, a caret colour and a text padding. The text lives in a
// windowless text engine reached through the control's own host (CTxtWinHost); the control
// turns framework events into the engine's messages, draws its output, its caret and prompt,
// and drives the engine's scroll requests through its scroll bars. Made by the skin builder and
// owned by its box; the host comes at the first join to a window and may be missing when the
// engine cannot be made. Lives on the UI thread.

#include <map>
#include <string>

#include "base/weak_callback.h"
#include "platform/gdi/gdi_api.h"
#include "platform/gdiplus/common_controls_api.h"
#include "platform/textserv/rich_edit_messages.h"
#include "platform/textserv/text_formats.h"
#include "platform/win32/ole_api.h"
#include "ui/controls/scrollable_box.h"
#include "ui/framework/control_kinds.h"
#include "ui/framework/image.h"

namespace ui {

class CTxtWinHost;

// What WM_NOTIFY with wParam EN_LINK points to: a clicked link's text behind the usual header,
// so that the window can read the header of every notification alike.
struct RichEditLinkNotify {
  NMHDR header;
  const wchar_t* text;
};

class RichEdit : public ScrollableBox, public TextEntryKind, public TabWantingKind {
 public:
  static constexpr int kDefaultLimitText = 32767;

  RichEdit();
  ~RichEdit() override;

  void DoInit() override;
  SIZE MeasureSize(SIZE available) override;
  void SetPos(RECT rect) override;
  void SetEnabled(bool enabled) override;
  bool IsTabStop() const override { return Control::IsEnabled(); }
  void SetAttribute(const std::wstring& name, const std::wstring& value) override;
  void Paint(IRenderContext* context, const RECT& paint_rect) override;
  void PaintChildren(IRenderContext* context, const RECT& paint_rect) override;
  void ClearImageCache() override;
  void SetScrollPos(SIZE position) override;
  void PageUp() override;
  void PageDown() override;
  void HomeUp() override;
  void PageLeft() override;
  void PageRight() override;
  void HomeLeft() override;
  void EndRight() override;

  // TabWantingKind.
  bool WantsTab() const override { return want_tab_; }

  virtual void SetTextColor(const std::wstring& name);
  virtual std::string GetUTF8Text() const;
  virtual void SetUTF8Text(const std::string& text);
  // S_FALSE, doing nothing, without a host.
  virtual HRESULT TxSendMessage(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) const;
  virtual void OnTxNotify(DWORD code, void* data);
  virtual bool OnTxTextChanged();

  void SetText(const std::wstring& text);
  // The text kept for the host's start and by SetText.
  const std::wstring& GetText() const { return text_; }
  std::wstring GetSelText() const;
  HRESULT InitDefaultCharFormat(CHARFORMAT2W* format) const;
  void ShowCaret(bool show);
  // The engine's timers: each id repeats every `timeout` ms until killed.
  void SetTimer(UINT id, UINT timeout);
  void KillTimer(UINT id);
  std::wstring GetPromptText() const;
  void SetPromptText(const std::wstring& text);
  void SetPromptTextId(const std::wstring& id);

  CTxtWinHost* GetHost() const { return host_; }
  DWORD GetStyle() const { return style_; }
  int GetLimitText() const { return limit_text_; }
  bool IsRich() const { return rich_; }
  bool IsReadOnly() const { return read_only_; }
  bool IsPassword() const { return password_; }
  bool IsDigitsOnly() const { return digits_only_; }
  bool IsPromptMode() const { return prompt_mode_; }
  int GetVerticalAlignment() const { return vertical_alignment_; }
  int GetLineSpacing() const { return line_spacing_; }
  RECT GetTextPadding() const { return text_padding_; }
  const std::wstring& GetFontId() const { return font_id_; }
  const std::wstring& GetCurrentTextColor() const { return current_text_colour_; }
  const std::wstring& GetCaretColor() const { return caret_colour_; }
  const std::wstring& GetPromptColor() const { return prompt_colour_; }
  bool WantsReturnMessage() const { return want_return_message_; }
  bool ReturnMessageWantsCtrl() const { return return_message_wants_ctrl_; }
  bool IsCaretVisiblePhase() const { return caret_phase_; }
  bool IsComposing() const { return composing_; }
  // Reported by the host.
  void SetCaretPos(int x, int y) { caret_position_ = {x, y}; }
  void SetCaretSize(int width, int height) { caret_size_ = {width, height}; }
  POINT GetCaretPos() const { return caret_position_; }
  SIZE GetCaretSize() const { return caret_size_; }
  // The vertical DPI of the window's device context; 96 when it reads 0.
  int GetVerticalDpi() const;
  int GetHorizontalDpi() const;
  HDC GetWindowDC() const;

 protected:
  bool HandleEvent(EventArgs& args) override;
  void PaintStateImages(IRenderContext* context) override;

 private:
  // rich_edit_attributes.cc
  bool SetStyleAttribute(const std::wstring& name, const std::wstring& value);
  bool SetColourAttribute(const std::wstring& name, const std::wstring& value);
  void SetScrollBarStyle(bool vertical, bool enable);
  void SetAlignment(const std::wstring& value);
  void SetTextPadding(const std::wstring& value);
  void SetFont(const std::wstring& font_id);
  void SetRich(bool rich);

  // rich_edit_events.cc
  void OnKeyDown(EventArgs& args);
  // True when the key raised kEventReturn and must not reach the text.
  bool HandleReturnKey();
  // Ctrl+V of a digits-only edit: the text's digits replace the clipboard; false, leaving it,
  // when there are none and the paste must be dropped.
  static bool PutDigitsOnClipboard(const std::wstring& text);
  void OnChar(EventArgs& args);
  void OnSetCursor(const EventArgs& args);
  void OnImeStartComposition();
  void OnSetFocus();
  void OnKillFocus();
  void SendMouseMessage(UINT message, const EventArgs& args);
  void ActivateInPlace();
  void RaiseEvent(EventType type);

  // rich_edit_scroll.cc
  // The natural size of the text laid out `width` px wide (height 0 lets it grow).
  SIZE NaturalSize(int width, int height) const;
  void FixUpVerticalBar(const RECT& text_rect, bool bar_counted);
  void PlaceChildren(const RECT& inner);
  // The control less the layout padding and the bars that have a range; `vertical_bar` tells
  // whether the vertical bar was taken off.
  RECT InnerRect(bool* vertical_bar = nullptr) const;
  static void ResetBar(ScrollBar* bar);

  // rich_edit_paint.cc
  void PaintPromptText(IRenderContext* context);
  void PaintCaret(IRenderContext* context);

  // WM_NOTIFY to the window, the header filled for this edit; wParam is the window's id, or
  // EN_LINK for a link.
  void NotifyWindow(UINT code, NMHDR* header, bool link);
  void OnLinkNotify(ENLINK* link);

  int TextLength() const;
  void CancelTimers();
  void ResetBarsWithRange();
  void ApplyLineSpacing();

  CTxtWinHost* host_ = nullptr;
  bool bar_fix_up_ = false;
  bool want_tab_ = true;
  bool want_return_message_ = false;
  bool return_message_wants_ctrl_ = false;
  bool rich_ = false;
  bool read_only_ = false;
  bool password_ = false;
  bool digits_only_ = false;
  bool initialised_ = false;
  bool prompt_mode_ = false;
  bool caret_phase_ = false;
  bool composing_ = false;
  POINT caret_position_ = {0, 0};
  SIZE caret_size_ = {0, 0};
  std::wstring font_id_;
  int limit_text_ = kDefaultLimitText;
  DWORD style_ = ES_MULTILINE;
  int vertical_alignment_ = kVerAlignTop;
  std::wstring current_text_colour_;
  std::wstring normal_text_colour_;
  std::wstring disabled_text_colour_;
  std::wstring prompt_colour_;
  std::wstring caret_colour_;
  std::wstring text_;
  std::wstring prompt_text_;
  std::wstring prompt_text_id_;
  tbase::WeakCallbackFlag caret_blink_;
  int line_spacing_ = -1;
  RECT text_padding_ = {0, 0, 0, 0};
  std::map<UINT, tbase::WeakCallbackFlag> timers_;
  Image focused_image_;
};

}  // namespace ui

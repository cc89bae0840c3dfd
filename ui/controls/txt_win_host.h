#pragma once

// The host one rich edit gives its windowless text engine: answers the engine's questions
// (device context, rectangle, formats, property bits) and forwards what only the rich edit can
// do (its window, scroll bars, caret, timers and notifications). Holds the engine; reference
// counted, the rich edit holding one reference, and deletes itself at the last release. Lives
// on the UI thread.

#include "platform/textserv/text_services.h"

namespace ui {

class RichEdit;
class ScrollBar;

// How the host makes its engine; tests put a fake in its place.
using TextServicesFactory = HRESULT (*)(IUnknown* outer, ITextHost* host, IUnknown** result);

// What the rich edit hands the host at its start.
struct TextHostCreation {
  DWORD style = 0;
  const wchar_t* text = nullptr;
};

class CTxtWinHost : public ITextHost {
 public:
  static constexpr DWORD kFlagAutoWordSelection = 0x1;
  static constexpr DWORD kFlagWordWrap = 0x2;
  static constexpr DWORD kFlagAllowBeep = 0x4;
  static constexpr DWORD kFlagRichText = 0x8;
  static constexpr DWORD kFlagSaveSelection = 0x10;
  static constexpr DWORD kFlagInPlaceActive = 0x20;
  static constexpr DWORD kFlagTransparent = 0x40;
  static constexpr DWORD kFlagTimer = 0x80;
  static constexpr DWORD kFlagCaptured = 0x100;

  CTxtWinHost();
  CTxtWinHost(const CTxtWinHost&) = delete;
  CTxtWinHost& operator=(const CTxtWinHost&) = delete;

  // Null restores CreateTextServices.
  static void SetTextServicesFactory(TextServicesFactory factory);

  // False leaves the host without an engine; the caller then deletes it.
  bool Init(RichEdit* owner, const TextHostCreation* creation);
  void SetFont(HFONT font);
  void SetClientRect(const RECT& rect);
  // The client rectangle moved down for the owner's vertical alignment.
  void GetControlRect(RECT* rect);

  ITextServices* GetTextServices() const { return text_services_; }
  RECT GetClientRect() const { return client_rect_; }
  SIZEL GetExtent() const { return extent_; }
  DWORD GetHostFlags() const { return flags_; }
  void SetHostFlag(DWORD flag, bool on);
  bool HasHostFlag(DWORD flag) const { return (flags_ & flag) != 0; }
  void SetParaFormat(const PARAFORMAT2& format) { paragraph_format_ = format; }
  const CHARFORMAT2W& GetCharFormat() const { return character_format_; }
  void SetTextColor(COLORREF colour);

  // IUnknown.
  HRESULT QueryInterface(const GUID& iid, void** object) override;
  ULONG AddRef() override;
  ULONG Release() override;

  // ITextHost.
  HDC TxGetDC() override;
  INT TxReleaseDC(HDC dc) override;
  BOOL TxShowScrollBar(INT bar, BOOL show) override;
  BOOL TxEnableScrollBar(INT bars, INT arrows) override;
  BOOL TxSetScrollRange(INT bar, LONG minimum, INT maximum, BOOL redraw) override;
  BOOL TxSetScrollPos(INT bar, INT position, BOOL redraw) override;
  void TxInvalidateRect(const RECT* rect, BOOL erase) override;
  void TxViewChange(BOOL update) override;
  BOOL TxCreateCaret(HBITMAP bitmap, INT width, INT height) override;
  BOOL TxShowCaret(BOOL show) override;
  BOOL TxSetCaretPos(INT x, INT y) override;
  BOOL TxSetTimer(UINT id, UINT timeout) override;
  void TxKillTimer(UINT id) override;
  void TxScrollWindowEx(INT dx,
                        INT dy,
                        const RECT* scroll,
                        const RECT* clip,
                        HRGN update_region,
                        RECT* update,
                        UINT flags) override;
  void TxSetCapture(BOOL capture) override;
  void TxSetFocus() override;
  void TxSetCursor(HCURSOR cursor, BOOL text) override;
  BOOL TxScreenToClient(POINT* point) override;
  BOOL TxClientToScreen(POINT* point) override;
  HRESULT TxActivate(LONG* old_state) override;
  HRESULT TxDeactivate(LONG new_state) override;
  HRESULT TxGetClientRect(RECT* rect) override;
  HRESULT TxGetViewInset(RECT* inset) override;
  HRESULT TxGetCharFormat(const CHARFORMAT2W** format) override;
  HRESULT TxGetParaFormat(const PARAFORMAT2** format) override;
  COLORREF TxGetSysColor(int index) override;
  HRESULT TxGetBackStyle(TXTBACKSTYLE* style) override;
  HRESULT TxGetMaxLength(DWORD* length) override;
  HRESULT TxGetScrollBars(DWORD* bars) override;
  HRESULT TxGetPasswordChar(WCHAR* character) override;
  HRESULT TxGetAcceleratorPos(LONG* position) override;
  HRESULT TxGetExtent(SIZEL* extent) override;
  HRESULT OnTxCharFormatChange(const CHARFORMAT2W* format) override;
  HRESULT OnTxParaFormatChange(const PARAFORMAT2* format) override;
  HRESULT TxGetPropertyBits(DWORD mask, DWORD* bits) override;
  HRESULT TxNotify(DWORD code, void* data) override;
  void* TxImmGetContext() override;
  void TxImmReleaseContext(void* context) override;
  HRESULT TxGetSelectionBarWidth(LONG* width) override;

  virtual ~CTxtWinHost();

 private:
  void InitParaFormat(const TextHostCreation* creation);
  bool CreateTextServicesObject();
  HWND OwnerWindow() const;
  // Forgets a bar's range when it has one: position 0, hidden, laid out again.
  static void ClearBarRange(ScrollBar* bar);

  RichEdit* owner_ = nullptr;
  ULONG reference_count_ = 0;
  ITextServices* text_services_ = nullptr;
  DWORD style_ = 0;
  DWORD flags_ = 0;
  LONG selection_bar_width_ = 0;
  LONG max_length_ = 0;
  RECT client_rect_ = {0, 0, 0, 0};
  SIZEL extent_ = {0, 0};
  CHARFORMAT2W character_format_{};
  PARAFORMAT2 paragraph_format_{};
  LONG accelerator_position_ = -1;
  WCHAR password_character_ = 0;
};

}  // namespace ui

#pragma once

// The text engine behind CreateTextServices: one line of plain text edited by the host's
// messages, laid out and drawn with Pango. It holds no reference on its host, which outlives
// it, and runs on the thread that created it (the UI thread). After every message it scrolls
// the caret into view, invalidates what shows, reports the caret while focused and, last, tells
// the host of a real change of the text, so that the host may call back in from there.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/textserv/edit_line.h"
#include "platform/textserv/line_layout.h"
#include "platform/textserv/text_services.h"
#include "platform/textserv/text_style.h"

class LineTextServices final : public ITextServices {
 public:
  explicit LineTextServices(ITextHost* host);
  ~LineTextServices();
  LineTextServices(const LineTextServices&) = delete;
  LineTextServices& operator=(const LineTextServices&) = delete;

  HRESULT QueryInterface(const GUID& iid, void** object) override;
  ULONG AddRef() override;
  ULONG Release() override;

  HRESULT TxSendMessage(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) override;
  HRESULT TxDraw(DWORD aspect,
                 LONG index,
                 void* aspect_info,
                 DVTARGETDEVICE* target_device,
                 HDC draw_dc,
                 HDC target_dc,
                 const RECTL* bounds,
                 const RECTL* metafile_bounds,
                 RECT* update,
                 ContinueDrawing continue_drawing,
                 DWORD continue_param,
                 LONG view_id) override;
  HRESULT OnTxSetCursor(DWORD aspect,
                        LONG index,
                        void* aspect_info,
                        DVTARGETDEVICE* target_device,
                        HDC draw_dc,
                        HDC target_dc,
                        const RECT* client,
                        INT x,
                        INT y) override;
  HRESULT OnTxInPlaceActivate(const RECT* client) override;
  HRESULT OnTxInPlaceDeactivate() override;
  HRESULT TxSetText(LPCWSTR text) override;
  HRESULT TxGetNaturalSize(DWORD aspect,
                           HDC draw_dc,
                           HDC target_dc,
                           DVTARGETDEVICE* target_device,
                           DWORD mode,
                           const SIZEL* extent,
                           LONG* width,
                           LONG* height) override;
  HRESULT OnTxPropertyBitsChange(DWORD mask, DWORD bits) override;

 private:
  // What a message may change that the host must hear of.
  struct ViewState {
    uint64_t text_version;
    size_t anchor;
    size_t active;
    int scroll;
    bool focused;
    bool operator==(const ViewState&) const = default;
  };

  // Message handling, in line_text_messages.cc.
  HRESULT Dispatch(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result);
  HRESULT HandleInput(UINT message, WPARAM wparam, LPARAM lparam);
  HRESULT HandleEditing(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result);
  HRESULT HandleQuery(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result);
  HRESULT HandleSetting(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result);
  LRESULT GetSelection(DWORD* start, DWORD* end) const;
  bool SetParaFormat(const PARAFORMAT2* format);
  HRESULT OnKeyDown(int virtual_key);
  void OnChar(wchar_t character);
  void OnButtonDown(POINT point);
  void OnMouseMove(POINT point);
  void OnButtonUp();
  void OnDoubleClick(POINT point);
  void OnFocus(bool focused);
  void OnScroll(WPARAM wparam);
  void MoveHorizontally(bool forward, bool by_word);
  void DeleteForward(bool by_word);
  void DeleteBackward();
  void Copy();
  void Cut();
  void Paste();
  void ClearSelection();
  void ReplaceSelection(const std::wstring& text);
  void SetSelection(LONG start, LONG end);
  void SetText(const std::wstring& text);

  // Host properties.
  void ReadProperties(DWORD mask);
  void ReadPropertyBits();
  void ReadCharFormat();
  void ReadParaFormat();
  void ReadMaxLength();
  int HostDpi() const;
  bool HasBit(DWORD bit) const { return (property_bits_ & bit) != 0; }
  bool ReadOnly() const { return HasBit(TXTBIT_READONLY); }

  // Geometry, in client coordinates.
  const LineLayout& Layout();
  void ResetLayout() { layout_.reset(); }
  RECT TextRect(const RECT& outer) const;
  RECT ClientTextRect() const;
  int CaretWidth() const;
  int ContentWidth();
  double LineLeft(const RECT& rect);
  size_t CaretAt(POINT point);
  void ScrollToCaret();
  void ClampScroll();

  ViewState Capture() const;
  // After a change: scroll, invalidate, caret, change notification. With geometry_changed the
  // host hears of the caret even when nothing else moved.
  void Refresh(const ViewState& before, bool geometry_changed);
  void ReportCaret();
  void HideCaret();

  ITextHost* host_;
  ULONG references_ = 1;
  EditLine line_;
  uint64_t text_version_ = 0;
  DWORD event_mask_ = 0;
  DWORD property_bits_ = 0;
  size_t max_length_ = 0;
  TextStyle style_;
  int dpi_ = 96;
  WORD alignment_ = PFA_LEFT;
  std::unique_ptr<LineLayout> layout_;
  int scroll_ = 0;
  bool focused_ = false;
  bool in_place_active_ = false;
  bool selecting_ = false;
  bool caret_shown_ = false;
  // A message changed how the line shows without moving text or caret.
  bool view_changed_ = false;
  // The first half of a character typed as two UTF-16 units.
  wchar_t high_surrogate_ = 0;
};

#pragma once

// The windowless text engine and the host it serves. The engine keeps one line of plain text,
// its caret and selection, lays it out and draws it with Pango; the host gives it the device
// context, the rectangle, the formats and the properties, and receives its caret, capture,
// timer, invalidation and change notifications. Everything runs on the thread that created the
// engine.

#include "platform/gdi/gdi_api.h"
#include "platform/textserv/text_formats.h"
#include "platform/win32/cursor_api.h"
#include "platform/win32/ole_api.h"
#include "platform/win32/window_api.h"

// {C5BDD8D0-D26E-11CE-A89E-00AA006CADC5}
inline constexpr GUID IID_ITextHost = {0xC5BDD8D0,
                                       0xD26E,
                                       0x11CE,
                                       {0xA8, 0x9E, 0x00, 0xAA, 0x00, 0x6C, 0xAD, 0xC5}};
// {8D33F740-CF58-11CE-A89D-00AA006CADC5}
inline constexpr GUID IID_ITextServices = {0x8D33F740,
                                           0xCF58,
                                           0x11CE,
                                           {0xA8, 0x9D, 0x00, 0xAA, 0x00, 0x6C, 0xAD, 0xC5}};

using RECTL = RECT;
using SIZEL = SIZE;
struct DVTARGETDEVICE;

constexpr DWORD DVASPECT_CONTENT = 1;
constexpr DWORD TXTNS_FITTOCONTENT = 1;
constexpr LONG TXTVIEW_ACTIVE = 0;

enum TXTBACKSTYLE { TXTBACK_TRANSPARENT = 0, TXTBACK_OPAQUE = 1 };

constexpr DWORD TXTBIT_RICHTEXT = 0x1;
constexpr DWORD TXTBIT_MULTILINE = 0x2;
constexpr DWORD TXTBIT_READONLY = 0x4;
constexpr DWORD TXTBIT_SHOWACCELERATOR = 0x8;
constexpr DWORD TXTBIT_USEPASSWORD = 0x10;
constexpr DWORD TXTBIT_HIDESELECTION = 0x20;
constexpr DWORD TXTBIT_SAVESELECTION = 0x40;
constexpr DWORD TXTBIT_AUTOWORDSEL = 0x80;
constexpr DWORD TXTBIT_VERTICAL = 0x100;
constexpr DWORD TXTBIT_SELBARCHANGE = 0x200;
constexpr DWORD TXTBIT_WORDWRAP = 0x400;
constexpr DWORD TXTBIT_ALLOWBEEP = 0x800;
constexpr DWORD TXTBIT_DISABLEDRAG = 0x1000;
constexpr DWORD TXTBIT_VIEWINSETCHANGE = 0x2000;
constexpr DWORD TXTBIT_BACKSTYLECHANGE = 0x4000;
constexpr DWORD TXTBIT_MAXLENGTHCHANGE = 0x8000;
constexpr DWORD TXTBIT_SCROLLBARCHANGE = 0x10000;
constexpr DWORD TXTBIT_CHARFORMATCHANGE = 0x20000;
constexpr DWORD TXTBIT_PARAFORMATCHANGE = 0x40000;
constexpr DWORD TXTBIT_EXTENTCHANGE = 0x80000;
constexpr DWORD TXTBIT_CLIENTRECTCHANGE = 0x100000;
// This engine's own: only the digits 0 to 9 enter the text, however they come (typed or pasted).
constexpr DWORD TXTBIT_DIGITSONLY = 0x40000000;

struct ITextHost : IUnknown {
  virtual HDC TxGetDC() = 0;
  virtual INT TxReleaseDC(HDC dc) = 0;
  virtual BOOL TxShowScrollBar(INT bar, BOOL show) = 0;
  virtual BOOL TxEnableScrollBar(INT bars, INT arrows) = 0;
  virtual BOOL TxSetScrollRange(INT bar, LONG minimum, INT maximum, BOOL redraw) = 0;
  virtual BOOL TxSetScrollPos(INT bar, INT position, BOOL redraw) = 0;
  virtual void TxInvalidateRect(const RECT* rect, BOOL erase) = 0;
  virtual void TxViewChange(BOOL update) = 0;
  virtual BOOL TxCreateCaret(HBITMAP bitmap, INT width, INT height) = 0;
  virtual BOOL TxShowCaret(BOOL show) = 0;
  virtual BOOL TxSetCaretPos(INT x, INT y) = 0;
  virtual BOOL TxSetTimer(UINT id, UINT timeout) = 0;
  virtual void TxKillTimer(UINT id) = 0;
  virtual void TxScrollWindowEx(INT dx,
                                INT dy,
                                const RECT* scroll,
                                const RECT* clip,
                                HRGN update_region,
                                RECT* update,
                                UINT flags) = 0;
  virtual void TxSetCapture(BOOL capture) = 0;
  virtual void TxSetFocus() = 0;
  virtual void TxSetCursor(HCURSOR cursor, BOOL text) = 0;
  virtual BOOL TxScreenToClient(POINT* point) = 0;
  virtual BOOL TxClientToScreen(POINT* point) = 0;
  virtual HRESULT TxActivate(LONG* old_state) = 0;
  virtual HRESULT TxDeactivate(LONG new_state) = 0;
  virtual HRESULT TxGetClientRect(RECT* rect) = 0;
  virtual HRESULT TxGetViewInset(RECT* inset) = 0;
  virtual HRESULT TxGetCharFormat(const CHARFORMAT2W** format) = 0;
  virtual HRESULT TxGetParaFormat(const PARAFORMAT2** format) = 0;
  virtual COLORREF TxGetSysColor(int index) = 0;
  virtual HRESULT TxGetBackStyle(TXTBACKSTYLE* style) = 0;
  virtual HRESULT TxGetMaxLength(DWORD* length) = 0;
  virtual HRESULT TxGetScrollBars(DWORD* bars) = 0;
  virtual HRESULT TxGetPasswordChar(WCHAR* character) = 0;
  virtual HRESULT TxGetAcceleratorPos(LONG* position) = 0;
  virtual HRESULT TxGetExtent(SIZEL* extent) = 0;
  virtual HRESULT OnTxCharFormatChange(const CHARFORMAT2W* format) = 0;
  virtual HRESULT OnTxParaFormatChange(const PARAFORMAT2* format) = 0;
  virtual HRESULT TxGetPropertyBits(DWORD mask, DWORD* bits) = 0;
  virtual HRESULT TxNotify(DWORD code, void* data) = 0;
  virtual void* TxImmGetContext() = 0;
  virtual void TxImmReleaseContext(void* context) = 0;
  virtual HRESULT TxGetSelectionBarWidth(LONG* width) = 0;

 protected:
  ~ITextHost() = default;
};

using ContinueDrawing = BOOL (*)(DWORD);

struct ITextServices : IUnknown {
  // Edit, key, mouse, focus, timer and scroll messages. S_FALSE for a message it does not take.
  virtual HRESULT TxSendMessage(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) = 0;
  // Draws the text, the selection and (for a password) the masked text into draw_dc, laid out in
  // bounds and clipped to update when given.
  virtual HRESULT TxDraw(DWORD aspect,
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
                         LONG view_id) = 0;
  virtual HRESULT OnTxSetCursor(DWORD aspect,
                                LONG index,
                                void* aspect_info,
                                DVTARGETDEVICE* target_device,
                                HDC draw_dc,
                                HDC target_dc,
                                const RECT* client,
                                INT x,
                                INT y) = 0;
  virtual HRESULT OnTxInPlaceActivate(const RECT* client) = 0;
  virtual HRESULT OnTxInPlaceDeactivate() = 0;
  virtual HRESULT TxSetText(LPCWSTR text) = 0;
  // The text's size when laid out at width (and height) in pixels; with TXTNS_FITTOCONTENT the
  // width is the text's own.
  virtual HRESULT TxGetNaturalSize(DWORD aspect,
                                   HDC draw_dc,
                                   HDC target_dc,
                                   DVTARGETDEVICE* target_device,
                                   DWORD mode,
                                   const SIZEL* extent,
                                   LONG* width,
                                   LONG* height) = 0;
  // Re-reads from the host the properties named by mask (TXTBIT_*), bits giving their values.
  virtual HRESULT OnTxPropertyBitsChange(DWORD mask, DWORD bits) = 0;

 protected:
  ~ITextServices() = default;
};

// A new engine for host, one reference held by *result (query it for IID_ITextServices). The
// engine holds no reference on its host: the host outlives it.
HRESULT CreateTextServices(IUnknown* outer, ITextHost* host, IUnknown** result);

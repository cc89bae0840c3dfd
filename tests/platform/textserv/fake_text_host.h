/*
 * Stands in for the window that would host the text engine. Tests write the served fields directly
 * and then, where the engine has to take up a new value, tell it through its property change call.
 * In the other direction, the engine's calls are stored as counters or last values for the tests
 * to read. Calls that no field here reflects, such as scrolling and timers, just report success or
 * do nothing.
 */
#pragma once

// A text host for the engine's tests: serves a client rectangle, formats, property bits and a
// DC of the test's choosing, and records what the engine tells it (notifications, caret,
// capture, cursor, invalidations).

#include <cstring>
#include <functional>
#include <vector>

#include "platform/textserv/text_services.h"

class FakeTextHost : public ITextHost {
 public:
  FakeTextHost() {
    char_format.cbSize = sizeof(CHARFORMAT2W);
    // An effect is taken only if its bit is in this mask, so bold, italic and underline are listed
    // although none is switched on.
    char_format.dwMask = CFM_FACE | CFM_SIZE | CFM_COLOR | CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE;
    // The height is in twips, 1440 to the inch: 240 * 96 / 1440 is 16.
    char_format.yHeight = 240;             // 16 pixels at 96 DPI
    char_format.crTextColor = 0x000000FF;  // red
    std::wcscpy(char_format.szFaceName, L"DejaVu Sans");
    para_format.cbSize = sizeof(PARAFORMAT2);
    para_format.dwMask = PFM_ALIGNMENT;
    para_format.wAlignment = PFA_LEFT;
  }

  // What the host serves.
  RECT client{10, 5, 210, 35};
  // In hundredths of a millimetre, unlike the client rectangle, which is in pixels.
  RECT inset{0, 0, 0, 0};
  CHARFORMAT2W char_format{};
  PARAFORMAT2 para_format{};
  DWORD property_bits = TXTBIT_HIDESELECTION;
  DWORD max_length = 32767;
  TXTBACKSTYLE back_style = TXTBACK_TRANSPARENT;
  HDC dc = nullptr;

  // What the engine told it.
  std::vector<DWORD> notifications;
  int invalidations = 0;
  // A negative position means that no caret position has been reported yet.
  POINT caret{-1, -1};
  SIZE caret_size{0, 0};
  // Counts each report, including one that repeats the same position.
  int caret_reports = 0;
  bool caret_visible = false;
  bool captured = false;
  int focus_requests = 0;
  HCURSOR cursor = nullptr;
  // Runs inside TxNotify, as a host's handler of the change would.
  std::function<void(DWORD)> on_notify;

  // Other codes are recorded too, but only text changes count here.
  int ChangeCount() const {
    int count = 0;
    for (DWORD code : notifications)
      count += code == EN_CHANGE;
    return count;
  }

  HRESULT QueryInterface(const GUID&, void** object) override {
    *object = nullptr;
    // The out pointer is cleared first, as COM asks of a failed query.
    return E_NOINTERFACE;
  }
  // The count is constant because references do not keep the host alive: whoever created it must
  // let it outlive the engine's use of it.
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }

  // Null unless a test sets a DC, so the engine has to cope with having none.
  HDC TxGetDC() override { return dc; }
  INT TxReleaseDC(HDC) override { return 1; }
  BOOL TxShowScrollBar(INT, BOOL) override { return TRUE; }
  BOOL TxEnableScrollBar(INT, INT) override { return TRUE; }
  BOOL TxSetScrollRange(INT, LONG, INT, BOOL) override { return TRUE; }
  BOOL TxSetScrollPos(INT, INT, BOOL) override { return TRUE; }
  // The rectangle is ignored; tests can tell that something was invalidated, but not where.
  void TxInvalidateRect(const RECT*, BOOL) override { ++invalidations; }
  void TxViewChange(BOOL) override {}
  BOOL TxCreateCaret(HBITMAP, INT width, INT height) override {
    // Creating a caret records just its size; showing and placing it are separate calls with
    // fields of their own.
    caret_size = SIZE{width, height};
    return TRUE;
  }
  BOOL TxShowCaret(BOOL show) override {
    caret_visible = show;
    return TRUE;
  }
  BOOL TxSetCaretPos(INT x, INT y) override {
    caret = POINT{x, y};
    ++caret_reports;
    return TRUE;
  }
  BOOL TxSetTimer(UINT, UINT) override { return TRUE; }
  void TxKillTimer(UINT) override {}
  void TxScrollWindowEx(INT, INT, const RECT*, const RECT*, HRGN, RECT*, UINT) override {}
  void TxSetCapture(BOOL capture) override { captured = capture; }
  void TxSetFocus() override { ++focus_requests; }
  void TxSetCursor(HCURSOR new_cursor, BOOL) override { cursor = new_cursor; }
  // The point is left as it is, so screen and client coordinates are the same in these tests.
  BOOL TxScreenToClient(POINT*) override { return TRUE; }
  BOOL TxClientToScreen(POINT*) override { return TRUE; }
  HRESULT TxActivate(LONG*) override { return S_OK; }
  HRESULT TxDeactivate(LONG) override { return S_OK; }
  HRESULT TxGetClientRect(RECT* rect) override {
    *rect = client;
    return S_OK;
  }
  HRESULT TxGetViewInset(RECT* rect) override {
    *rect = inset;
    return S_OK;
  }
  HRESULT TxGetCharFormat(const CHARFORMAT2W** format) override {
    *format = &char_format;
    // The engine gets a pointer to the host's own field, not a copy, so a test's later edits show
    // through it.
    return S_OK;
  }
  HRESULT TxGetParaFormat(const PARAFORMAT2** format) override {
    *format = &para_format;
    return S_OK;
  }
  // A COLORREF keeps red in its low byte and blue in the third, the reverse of the bitmap's
  // pixels. Each colour used for text or highlight has a single channel, which lets the drawing
  // tests tell them apart.
  COLORREF TxGetSysColor(int index) override {
    switch (index) {
      case 5:  // COLOR_WINDOW
        return 0x00FFFFFF;
      case 13:              // COLOR_HIGHLIGHT
        return 0x00FF0000;  // blue
      case 14:              // COLOR_HIGHLIGHTTEXT
        return 0x0000FF00;  // green
      default:
        return 0;
    }
  }
  HRESULT TxGetBackStyle(TXTBACKSTYLE* style) override {
    *style = back_style;
    return S_OK;
  }
  HRESULT TxGetMaxLength(DWORD* length) override {
    *length = max_length;
    return S_OK;
  }
  HRESULT TxGetScrollBars(DWORD* bars) override {
    *bars = 0;
    return S_OK;
  }
  HRESULT TxGetPasswordChar(WCHAR* character) override {
    *character = 0;
    // The host offers no password character of its own; the drawing tests expect bullets all the
    // same.
    return S_OK;
  }
  HRESULT TxGetAcceleratorPos(LONG* position) override {
    *position = -1;
    // There is no accelerator to underline.
    return S_OK;
  }
  HRESULT TxGetExtent(SIZEL*) override { return E_NOTIMPL; }
  HRESULT OnTxCharFormatChange(const CHARFORMAT2W*) override { return S_OK; }
  HRESULT OnTxParaFormatChange(const PARAFORMAT2*) override { return S_OK; }
  HRESULT TxGetPropertyBits(DWORD mask, DWORD* bits) override {
    *bits = property_bits & mask;
    return S_OK;
  }
  HRESULT TxNotify(DWORD code, void*) override {
    // Recorded before the handler runs, because the handler may change the text and so bring a
    // nested notification; the list then keeps the order in which they came.
    notifications.push_back(code);
    if (on_notify)
      on_notify(code);
    return S_OK;
  }
  // No input method context is on offer, so there is nothing to release either.
  void* TxImmGetContext() override { return nullptr; }
  void TxImmReleaseContext(void*) override {}
  HRESULT TxGetSelectionBarWidth(LONG* width) override {
    *width = 0;
    return S_OK;
  }
};

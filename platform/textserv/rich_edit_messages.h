/*
 * Gives the engine and its hosts one shared set of message numbers, scroll codes, style bits and
 * notification structures. A message number picks the operation, and its parameters may point to
 * one of the structures below. Notifications go the other way, and EN_CHANGE is held back unless
 * the event mask contains ENM_CHANGE. The values and member order are a contract between both
 * sides and must match the Win32 ones.
 */
#pragma once

// The edit messages, notifications and style bits the text engine understands. Text travels as
// wchar_t (code page 1200 stands for it); lengths and character positions count wchar_t, and
// byte counts are of wchar_t buffers.

#include "platform/gdiplus/common_controls_api.h"
#include "platform/win32/window_api.h"
#include "platform/win32/window_style_api.h"

constexpr UINT WM_HSCROLL = 0x0114;
constexpr UINT WM_VSCROLL = 0x0115;
constexpr UINT WM_CUT = 0x0300;
constexpr UINT WM_COPY = 0x0301;
constexpr UINT WM_PASTE = 0x0302;
constexpr UINT WM_CLEAR = 0x0303;
constexpr UINT WM_UNDO = 0x0304;

constexpr UINT EM_GETSEL = 0x00B0;
constexpr UINT EM_SETSEL = 0x00B1;
constexpr UINT EM_REPLACESEL = 0x00C2;
constexpr UINT EM_LIMITTEXT = 0x00C5;
// From here on the numbers are offsets from WM_USER, 0x0400 in Win32, so this one is 0x0434.
constexpr UINT EM_EXGETSEL = WM_USER + 52;
constexpr UINT EM_EXLIMITTEXT = WM_USER + 53;
constexpr UINT EM_EXSETSEL = WM_USER + 55;
constexpr UINT EM_GETSELTEXT = WM_USER + 62;
constexpr UINT EM_SETEVENTMASK = WM_USER + 69;
constexpr UINT EM_SETPARAFORMAT = WM_USER + 71;
constexpr UINT EM_GETTEXTEX = WM_USER + 94;
constexpr UINT EM_GETTEXTLENGTHEX = WM_USER + 95;
constexpr UINT EM_SETLANGOPTIONS = WM_USER + 120;

constexpr int SB_HORZ = 0;
constexpr int SB_VERT = 1;
// The bar codes are plain values, not flags: SB_HORZ is 0, and SB_HORZ | SB_VERT would give 1, not
// 3.
constexpr int SB_BOTH = 3;
constexpr int SB_LINEUP = 0;
constexpr int SB_LINEDOWN = 1;
constexpr int SB_PAGEUP = 2;
constexpr int SB_PAGEDOWN = 3;
constexpr int SB_THUMBPOSITION = 4;
constexpr int SB_TOP = 6;
constexpr int SB_BOTTOM = 7;
constexpr int ESB_DISABLE_BOTH = 3;

// Zero, so it cannot be tested with a mask; left is the absence of ES_CENTER and ES_RIGHT.
constexpr DWORD ES_LEFT = 0x0000;
constexpr DWORD ES_CENTER = 0x0001;
constexpr DWORD ES_RIGHT = 0x0002;
constexpr DWORD ES_MULTILINE = 0x0004;
constexpr DWORD ES_PASSWORD = 0x0020;
constexpr DWORD ES_AUTOVSCROLL = 0x0040;
constexpr DWORD ES_AUTOHSCROLL = 0x0080;
constexpr DWORD ES_NOHIDESEL = 0x0100;
constexpr DWORD ES_READONLY = 0x0800;
constexpr DWORD ES_NUMBER = 0x2000;
// Shares its bit with ES_NUMBER; which meaning holds depends on the kind of control the style is
// given to.
constexpr DWORD ES_DISABLENOSCROLL = 0x2000;
constexpr DWORD WS_HSCROLL = 0x00100000;
constexpr DWORD WS_VSCROLL = 0x00200000;

// Equal to WM_CUT in value, without conflict, because notification codes and messages travel
// separately.
constexpr UINT EN_CHANGE = 0x0300;
constexpr UINT EN_MSGFILTER = 0x0700;
constexpr UINT EN_REQUESTRESIZE = 0x0701;
constexpr UINT EN_SELCHANGE = 0x0702;
constexpr UINT EN_DROPFILES = 0x0703;
constexpr UINT EN_PROTECTED = 0x0704;
constexpr UINT EN_STOPNOUNDO = 0x0706;
constexpr UINT EN_SAVECLIPBOARD = 0x0708;
constexpr UINT EN_OLEOPFAILED = 0x0709;
constexpr UINT EN_OBJECTPOSITIONS = 0x070A;
constexpr UINT EN_LINK = 0x070B;
constexpr UINT EN_DRAGDROPDONE = 0x070C;

constexpr DWORD ENM_NONE = 0x00000000;
constexpr DWORD ENM_CHANGE = 0x00000001;

constexpr DWORD GTL_DEFAULT = 0;
constexpr DWORD GT_DEFAULT = 0;
constexpr UINT kWideTextCodePage = 1200;

// A half-open range: cpMin 2 and cpMax 5 cover three characters, and equal ends mean a bare caret.
struct CHARRANGE {
  LONG cpMin;
  LONG cpMax;
};

struct GETTEXTEX {
  // Divide by sizeof(wchar_t) for the room in characters, terminator included.
  DWORD cb;  // bytes of the buffer
  DWORD flags;
  UINT codepage;
  LPCSTR lpDefaultChar;
  BOOL* lpUsedDefChar;
};

struct GETTEXTLENGTHEX {
  DWORD flags;
  UINT codepage;
};

struct REQRESIZE {
  // The header must stay the first member, since receivers get an NMHDR pointer and cast it to the
  // full structure.
  NMHDR nmhdr;
  RECT rc;
};

struct ENLINK {
  NMHDR nmhdr;
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
  CHARRANGE chrg;
};

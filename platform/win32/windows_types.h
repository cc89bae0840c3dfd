/*
 * Lets Windows-style code build with the field sizes and handle casts it expects on a 64-bit host;
 * it holds declarations, constants and one comparison, and no changing state.
 */
#pragma once

// The integer and handle types of the Windows interface, with Windows' widths (not LP64's).

#include <cstdint>

using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using UINT = uint32_t;
using ULONG = uint32_t;
using LONG = int32_t;
using INT = int32_t;
using BOOL = int;
using LONGLONG = int64_t;
using ULONGLONG = uint64_t;
using DWORD64 = uint64_t;
using UINT_PTR = uint64_t;
using ULONG_PTR = uint64_t;
using LONG_PTR = int64_t;
using DWORD_PTR = uint64_t;
using SIZE_T = uint64_t;
using WPARAM = uint64_t;
using LPARAM = int64_t;
using LRESULT = int64_t;
using WCHAR = wchar_t;
using COLORREF = DWORD;  // 0x00BBGGRR
using CHAR = char;

using HANDLE = void*;
using HMODULE = void*;
using HINSTANCE = void*;

using LPCSTR = const char*;
using LPSTR = char*;
using LPCWSTR = const wchar_t*;
using LPWSTR = wchar_t*;
using LPVOID = void*;
using LPCVOID = const void*;

constexpr BOOL TRUE = 1;
constexpr BOOL FALSE = 0;
constexpr DWORD MAX_PATH = 260;
constexpr DWORD INFINITE = 0xFFFFFFFF;

// All bits set, which is not null, so a plain null test does not catch it. The pointer cast rules
// out constexpr.
inline HANDLE const INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1));

// Both views share eight bytes. On a little-endian host QuadPart 0x100000002 reads as HighPart 1
// and LowPart 2.
union LARGE_INTEGER {
  struct {
    DWORD LowPart;
    LONG HighPart;
  } u;
  LONGLONG QuadPart;
};

union ULARGE_INTEGER {
  struct {
    DWORD LowPart;
    DWORD HighPart;
  } u;
  ULONGLONG QuadPart;
};

// Two DWORDs need 4-byte alignment where a ULONGLONG may need 8, so join the halves by value, not
// through a cast pointer.
struct FILETIME {
  DWORD dwLowDateTime;
  DWORD dwHighDateTime;
};

struct RECT {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
};

struct SIZE {
  LONG cx;
  LONG cy;
};

struct GUID {
  DWORD Data1;
  WORD Data2;
  WORD Data3;
  BYTE Data4[8];
};

inline bool operator==(const GUID& left, const GUID& right) {
  if (left.Data1 != right.Data1 || left.Data2 != right.Data2 || left.Data3 != right.Data3)
    return false;
  for (int at = 0; at < 8; ++at) {
    if (left.Data4[at] != right.Data4[at])
      return false;
  }
  return true;
}

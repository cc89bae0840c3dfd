#pragma once

// WM_COPYDATA: a block of bytes handed to a window, also of another process. Sent to another
// process's window, the block travels as a property on the sender's window (wParam, which must
// be a display window of this process); the receiver reads it, checks its size exactly and hands
// it to its window procedure as this record. The block is the receiver's only during the call.

#include "platform/win32/window_api.h"

constexpr UINT WM_COPYDATA = 0x004A;

struct COPYDATASTRUCT {
  ULONG_PTR dwData;
  DWORD cbData;
  void* lpData;
};

// Blocks larger than this are refused on both sides.
constexpr DWORD kMaxCopyDataBytes = 1u << 20;

#pragma once

// Global memory blocks (GlobalAlloc and friends). A block is a heap allocation that remembers
// its size; "movable" blocks never move here, so GlobalLock returns the same pointer each time.

#include "platform/win32/windows_types.h"

using HGLOBAL = void*;

constexpr UINT GMEM_FIXED = 0x0;
constexpr UINT GMEM_MOVEABLE = 0x2;
constexpr UINT GMEM_ZEROINIT = 0x40;
constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;

// Null when the memory cannot be had. A block of 0 bytes is a valid block.
HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes);
LPVOID GlobalLock(HGLOBAL block);
BOOL GlobalUnlock(HGLOBAL block);
SIZE_T GlobalSize(HGLOBAL block);
// Returns null on success, as Windows does.
HGLOBAL GlobalFree(HGLOBAL block);

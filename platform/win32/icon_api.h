#pragma once

// Icons: pictures of the executable's icon resources at the sizes asked for, and the window
// messages that give a window its large and small icon. An icon resource is a PNG image of type
// "ICON" in the resource table, scaled to each size asked for.

#include <cstdint>
#include <vector>

#include "platform/win32/resource_api.h"
#include "platform/win32/window_api.h"

struct HICON__;
using HICON = HICON__*;

constexpr UINT IMAGE_ICON = 1;
constexpr UINT LR_DEFAULTCOLOR = 0x0000;
constexpr UINT LR_SHARED = 0x8000;

constexpr UINT WM_GETICON = 0x007F;
constexpr UINT WM_SETICON = 0x0080;
constexpr WPARAM ICON_SMALL = 0;
constexpr WPARAM ICON_BIG = 1;

// Only IMAGE_ICON from the executable (instance null or the executable's own); null with
// ERROR_RESOURCE_TYPE_NOT_FOUND for other types and ERROR_RESOURCE_NAME_NOT_FOUND for a missing
// or unreadable resource. LR_SHARED hands out one icon per resource and size, never freed.
HANDLE LoadImageW(HINSTANCE instance, LPCWSTR name, UINT type, int cx, int cy, UINT flags);
// Frees an icon that LoadImageW made without LR_SHARED; false for a shared or unknown one.
BOOL DestroyIcon(HICON icon);

// The icon's pixels for a display: straight (not premultiplied) ARGB words, rows packed. False
// for an unknown icon.
bool GetIconPixels(HICON icon, int* width, int* height, std::vector<uint32_t>* argb);

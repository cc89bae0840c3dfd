#pragma once

// The state of a top-level window that the window functions keep beside its table entry. Written
// on the owner thread; `lock` guards the fields other threads read (visibility, geometry, title).

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/win32/cursor_api.h"
#include "platform/win32/window_back_end.h"

struct WindowState {
  std::mutex lock;

  DWORD style = 0;
  DWORD ex_style = 0;
  UINT class_style = 0;
  HCURSOR class_cursor = nullptr;
  LONG_PTR user_data = 0;
  LONG id = 0;
  HWND owner = nullptr;
  std::wstring title;
  HICON big_icon = nullptr;
  HICON small_icon = nullptr;

  // Screen coordinates (a child window's are its parent's client coordinates); the client area is
  // the whole window.
  RECT rect = {0, 0, 0, 0};
  // A child window's parent; null for a top-level window.
  HWND parent = nullptr;
  // The child windows, bottom first. Owner thread only.
  std::vector<HWND> children;
  // The rectangle to return to from maximized or minimized.
  RECT restore_rect = {0, 0, 0, 0};
  bool visible = false;
  bool minimized = false;
  bool maximized = false;
  bool enabled = true;

  // The bounding rectangle of what is invalid, client coordinates; empty when nothing is.
  RECT update = {0, 0, 0, 0};
  bool erase_pending = false;

  // What the window shows: premultiplied BGRA, `pixel_width` x `pixel_height`, rows packed.
  std::vector<uint32_t> pixels;
  int pixel_width = 0;
  int pixel_height = 0;
  // The constant alpha of a layered window's last presentation (255 otherwise).
  BYTE constant_alpha = 255;
  bool per_pixel_alpha = false;
  // Presentations so far.
  uint64_t presented = 0;
  // SetWindowRgn's region as rows of spans, client coordinates, when `has_region`.
  std::vector<RECT> region;
  bool has_region = false;

  std::unique_ptr<WindowBackEnd> back_end;
};

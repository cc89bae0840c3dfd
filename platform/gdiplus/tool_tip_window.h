#pragma once

// One tool tip window ("tooltips_class32"): the tools added to it, its delays and width, and the
// tip it shows while tracking is active. Lives on the window's owner thread, from WM_NCCREATE to
// WM_NCDESTROY; the class procedure (tool_tip_class.cc) hands it the messages.

#include <string>
#include <vector>

#include "platform/gdiplus/common_controls_api.h"

class ToolTipWindow {
 public:
  explicit ToolTipWindow(HWND window) : window_(window) {}

  LRESULT Handle(UINT message, WPARAM wparam, LPARAM lparam);

 private:
  struct Tool {
    HWND hwnd;
    UINT_PTR id;
    UINT flags;
    RECT rect;
    std::wstring text;
  };

  Tool* Find(const TOOLINFOW* info);
  LRESULT AddTool(const TOOLINFOW* info);
  LRESULT DeleteTool(const TOOLINFOW* info);
  LRESULT UpdateText(const TOOLINFOW* info);
  LRESULT SetDelay(WPARAM which, LPARAM lparam);
  LRESULT GetDelay(WPARAM which) const;
  LRESULT TrackActivate(bool activate, const TOOLINFOW* info);
  LRESULT TrackPosition(LPARAM lparam);
  void Show();
  void Hide();
  // Where the tip goes: at the tracking position when one was given, else below the mouse;
  // kept on the monitor.
  POINT Placement(SIZE size) const;

  HWND window_;
  std::vector<Tool> tools_;
  bool enabled_ = true;
  int max_width_ = -1;
  int initial_delay_ = -1;
  int autopop_delay_ = -1;
  int reshow_delay_ = -1;
  // The tracked tool, while tracking is active.
  bool tracking_ = false;
  HWND tracked_hwnd_ = nullptr;
  UINT_PTR tracked_id_ = 0;
  bool has_track_position_ = false;
  POINT track_position_ = {0, 0};
};

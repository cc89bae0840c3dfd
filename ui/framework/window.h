#pragma once

// The framework's top-level window, as far as its controls see it: the root of the control tree,
// the name map, keyboard focus and Tab order, the controls under the mouse and pressed, option
// groups, the skin's own classes, invalidation and the controls released for later deletion.
// What reaches the system (invalidated rectangles, posted messages) goes through two hooks, so a
// window without a handle still keeps its bookkeeping. Lives on the UI thread.

#include <map>
#include <string>
#include <vector>

#include "base/weak_callback.h"
#include "platform/win32/window_api.h"

namespace ui {

class Control;

// Posted to a window to delete its released controls.
constexpr UINT kMsgDeleteReleasedControls = WM_APP + 1;
// Sent to a window when it becomes the last of the live windows.
constexpr UINT kMsgTopWindow = 3025;

class Window : public virtual tbase::SupportWeakCallback {
 public:
  Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;
  ~Window() override;

  HWND GetHWND() const { return hwnd_; }
  Control* GetRoot() const { return root_; }
  // Queues the old root for deletion and enters the new tree's names; false for null.
  bool AttachRoot(Control* root);
  // Clears every reference to a control that is going away.
  void ForgetControl(Control* control);

  // Appends '\' unless the path is empty or already ends in '\' or '/'.
  void SetResourcePath(const std::wstring& path);
  const std::wstring& GetResourcePath() const { return resource_path_; }

  bool AddOptionGroup(const std::wstring& group, Control* control);
  std::vector<Control*>* GetOptionGroup(const std::wstring& group);
  void RemoveOptionGroup(const std::wstring& group, Control* control);

  void AddClass(const std::wstring& name, const std::wstring& attributes);
  std::wstring GetClassAttributes(const std::wstring& name) const;

  // The visible control under a client point (it may belong to another window).
  Control* FindControl(POINT point) const;
  // Exact lookup in the name map.
  Control* FindControlByName(const std::wstring& name) const;

  Control* GetFocus() const { return focus_; }
  void SetFocus(Control* control);
  bool SetNextTabControl(bool forward = true);

  Control* GetNewHover() const { return new_hover_; }
  Control* GetHoverControl() const { return hover_; }
  Control* GetPressedControl() const { return pressed_; }
  POINT GetLastMousePos() const { return last_mouse_position_; }
  bool IsLayeredWindow() const { return layered_; }
  bool IsArrangeNeeded() const { return arrange_needed_; }
  void SetArrange(bool arrange) { arrange_needed_ = arrange; }
  bool IsFirstLayoutPending() const { return first_layout_pending_; }

  // The shadow around the window; none until skinned windows attach one.
  bool IsShadowAttached() const { return shadow_attached_; }
  RECT GetShadowPadding() const { return shadow_padding_; }

  // Repaints a client rectangle without erasing; a layered window also gets a paint posted.
  void Invalidate(const RECT& rect);
  // Takes a detached control and deletes it when kMsgDeleteReleasedControls is handled.
  void AddReleasedControl(Control* control);
  // The handling of kMsgDeleteReleasedControls.
  void DeleteReleasedControls();

  // Tree-walk callbacks for Control::FindControl.
  static Control* CollectControlName(Control* control, void* window);
  static Control* FindControlFromPoint(Control* control, void* point);
  static Control* FindControlFromTab(Control* control, void* tab_info);
  static Control* FindControlFromUpdate(Control* control, void* data);
  // `name` is a const wchar_t* text, compared ignoring case; a control without a name never
  // matches.
  static Control* FindControlFromName(Control* control, void* name);

 protected:
  virtual void InvalidateClientRect(const RECT& rect);
  virtual void PostWindowMessage(UINT message, WPARAM wparam, LPARAM lparam);

  HWND hwnd_ = nullptr;
  Control* root_ = nullptr;
  bool layered_ = false;
  bool first_layout_pending_ = true;
  Control* focus_ = nullptr;
  Control* new_hover_ = nullptr;
  Control* hover_ = nullptr;
  Control* pressed_ = nullptr;
  Control* key_ = nullptr;
  POINT last_mouse_position_ = {-1, -1};
  Control* touch_ = nullptr;
  POINT last_touch_position_ = {-1, -1};
  Control* pointer_ = nullptr;
  bool arrange_needed_ = false;
  std::wstring resource_path_;
  std::map<std::wstring, std::wstring> class_map_;
  std::map<std::wstring, std::vector<Control*>> option_groups_;
  std::vector<Control*> released_controls_;
  std::map<std::wstring, Control*> name_map_;
  tbase::WeakCallbackFlag timer_flag_;
  bool shadow_attached_ = false;
  RECT shadow_padding_ = {0, 0, 0, 0};

 private:
  struct TabSearch;

  // Visible, enabled and of this window.
  bool CanTakeFocus(const Control* control) const;
  Control* FindTabStop(TabSearch& search) const;
};

}  // namespace ui

#pragma once

// The framework's top-level window: one system window, the root of its control tree, the render
// context the tree paints into, and the bookkeeping that turns window messages into control
// events (the name map, keyboard focus and Tab order, the controls under the mouse and pressed,
// option groups, the skin's own classes, the controls released for later deletion). What reaches
// the system (invalidated rectangles, posted messages) goes through two hooks, so a window
// without a handle still keeps its bookkeeping. Lives on the UI thread.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/weak_callback.h"
#include "platform/gdi/gdi_api.h"
#include "platform/gdiplus/common_controls_api.h"
#include "platform/win32/window_api.h"
#include "ui/framework/window_shadow.h"

struct TOUCHINPUT;

namespace ui {

class Control;
class IRenderContext;

// Posted to a window to delete its released controls.
constexpr UINT kMsgDeleteReleasedControls = WM_APP + 1;
// Sent to a window when it becomes the last of the live windows.
constexpr UINT kMsgTopWindow = 3025;

// Asked about every message before the window's own handling.
class IUIMessageFilter {
 public:
  virtual ~IUIMessageFilter() = default;
  virtual LRESULT FilterMessage(UINT message, WPARAM wparam, LPARAM lparam, bool& handled) = 0;
};

class Window : public virtual tbase::SupportWeakCallback {
 public:
  Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;
  ~Window() override;

  virtual std::wstring GetWindowClassName() const;
  // Not empty when the window superclasses a registered class.
  virtual std::wstring GetSuperClassName() const;
  virtual UINT GetClassStyle() const;
  // Registers the class and makes the system window; null on failure (the object may then be
  // gone already, when WM_CREATE refused the window of an object that deletes itself).
  virtual HWND Create(HWND parent,
                      const wchar_t* title,
                      DWORD style,
                      DWORD ex_style,
                      bool layered,
                      const RECT& rect);
  // Fades the root out and closes with `code` as WM_CLOSE's wParam.
  virtual void Close(UINT code = 0);
  virtual void ShowWindow(bool show = true, bool take_focus = true);
  // At WM_NCDESTROY.
  virtual void OnFinalMessage(HWND window);
  virtual LRESULT HandleMessage(UINT message, WPARAM wparam, LPARAM lparam);
  // Once, at the first paint after a root was attached: fades the window in.
  virtual void OnInitLayout();

  HWND GetHWND() const { return hwnd_; }
  // Binds the handle: paint DC, render context, the live window list, kMsgTopWindow.
  void AttachWindow(HWND window);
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

  // Sizes include the shadow padding.
  void SetInitSize(int cx, int cy, bool need_dpi_scale = true);
  SIZE GetInitSize() const { return init_size_; }
  SIZE GetPreviousInitSize() const { return previous_init_size_; }
  SIZE GetMinInfo() const { return min_info_; }
  void SetMinInfo(SIZE size) { min_info_ = size; }
  SIZE GetMaxInfo() const { return max_info_; }
  void SetMaxInfo(SIZE size) { max_info_ = size; }
  RECT GetEdging() const { return edging_; }
  void SetEdging(const RECT& edging) { edging_ = edging; }
  RECT GetMaximizeArea() const { return maximize_area_; }
  void SetMaximizeArea(const RECT& area) { maximize_area_ = area; }
  RECT GetSizeBox() const { return size_box_; }
  void SetSizeBox(const RECT& size_box) { size_box_ = size_box; }
  RECT GetAlphaFixCorner() const { return alpha_fix_corner_; }
  void SetAlphaFixCorner(const RECT& corner) { alpha_fix_corner_ = corner; }
  SIZE GetRoundCorner() const { return round_corner_; }
  void SetRoundCorner(SIZE corner) { round_corner_ = corner; }
  RECT GetCaptionRect() const { return caption_; }
  void SetCaptionRect(const RECT& caption) { caption_ = caption; }
  double GetHeightPercent() const { return height_percent_; }
  void SetHeightPercent(double percent) { height_percent_ = percent; }

  // Centres on the owner, or on the work area (kept inside it) without one.
  void CenterWindow();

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
  int GetLayeredAlpha() const { return layered_alpha_; }
  bool IsArrangeNeeded() const { return arrange_needed_; }
  void SetArrange(bool arrange) { arrange_needed_ = arrange; }
  bool IsFirstLayoutPending() const { return first_layout_pending_; }

  HDC GetPaintDC() const { return paint_dc_; }
  bool IsCaptured() const { return mouse_captured_; }
  // The procedure the window's messages went to before the framework took them.
  WNDPROC GetOldWndProc() const { return previous_procedure_; }
  IRenderContext* GetRenderContext() const { return render_context_.get(); }

  // The window's own font, made from the stock GUI font with the global default face.
  HFONT GetDefaultFont() const { return default_font_.font; }

  WindowShadow& GetShadow() { return shadow_; }
  const WindowShadow& GetShadow() const { return shadow_; }
  bool IsShadowAttached() const { return shadow_.IsAttached(); }
  RECT GetShadowPadding() const { return shadow_.GetPadding(); }

  // A filter appends itself and, when it goes, erases its first occurrence.
  void AddMessageFilter(IUIMessageFilter* filter);
  void RemoveMessageFilter(IUIMessageFilter* filter);

  // Repaints a client rectangle without erasing; a layered window also gets a paint posted.
  void Invalidate(const RECT& rect);
  // Takes a detached control and deletes it when kMsgDeleteReleasedControls is handled.
  void AddReleasedControl(Control* control);
  // The handling of kMsgDeleteReleasedControls.
  void DeleteReleasedControls();

  // The framework's own handling of a message; `handled` false leaves it to the previous window
  // procedure.
  LRESULT HandleMessageInternal(UINT message, WPARAM wparam, LPARAM lparam, bool& handled);
  // Hover tracking for a mouse or pointer at a client point; false when the control under it
  // belongs to another window.
  bool HandleMouseEnterLeave(POINT point, WPARAM wparam, LPARAM lparam);
  // The answer to WM_PAINT.
  void Paint();
  // Step callback of the root's fade-alpha animation.
  void OnFadeAlpha(int alpha);

  // Tree-walk callbacks for Control::FindControl.
  static Control* CollectControlName(Control* control, void* window);
  static Control* FindControlFromPoint(Control* control, void* point);
  static Control* FindControlFromTab(Control* control, void* tab_info);
  static Control* FindControlFromUpdate(Control* control, void* data);
  // `name` is a const wchar_t* text, compared ignoring case; a control without a name never
  // matches.
  static Control* FindControlFromName(Control* control, void* name);

  // The window procedures: the object comes with WM_NCCREATE and is kept in GWLP_USERDATA (own
  // classes) or the property "WndX" (superclassed classes).
  static LRESULT WndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  static LRESULT SuperClassWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

 protected:
  struct DefaultFont {
    HFONT font = nullptr;
    std::wstring face;
    int size = 0;
    bool bold = false;
    bool underline = false;
    bool italic = false;
    TEXTMETRICW metrics{};
  };

  virtual void InvalidateClientRect(const RECT& rect);
  virtual void PostWindowMessage(UINT message, WPARAM wparam, LPARAM lparam);

  // Posts WM_CLOSE with the code, unless the window is gone.
  void CloseLambda(UINT code);
  // The previous window procedure, for messages the framework leaves unhandled.
  LRESULT CallPreviousProcedure(UINT message, WPARAM wparam, LPARAM lparam);

  HWND hwnd_ = nullptr;
  WNDPROC previous_procedure_ = DefWindowProcW;
  Control* root_ = nullptr;
  SIZE min_info_ = {0, 0};
  SIZE max_info_ = {0, 0};
  SIZE init_size_ = {0, 0};
  SIZE previous_init_size_ = {0, 0};
  RECT edging_ = {0, 0, 0, 0};
  RECT maximize_area_ = {0, 0, 0, 0};
  RECT size_box_ = {0, 0, 0, 0};
  RECT alpha_fix_corner_ = {0, 0, 0, 0};
  SIZE round_corner_ = {0, 0};
  RECT caption_ = {0, 0, 0, 0};
  double height_percent_ = 0;
  HDC paint_dc_ = nullptr;
  std::unique_ptr<IRenderContext> render_context_;
  bool layered_ = false;
  int layered_alpha_ = 255;
  bool first_layout_pending_ = true;
  HWND tool_tip_ = nullptr;
  TOOLINFOW tool_info_{};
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
  bool mouse_tracking_ = false;
  bool mouse_captured_ = false;
  std::wstring resource_path_;
  DefaultFont default_font_;
  std::map<std::wstring, std::wstring> class_map_;
  std::map<std::wstring, std::vector<Control*>> option_groups_;
  std::vector<IUIMessageFilter*> message_filters_;
  std::vector<Control*> released_controls_;
  std::map<std::wstring, Control*> name_map_;
  tbase::WeakCallbackFlag timer_flag_;
  WindowShadow shadow_;

 private:
  struct TabSearch;
  struct PointerSample;

  // Visible, enabled and of this window.
  bool CanTakeFocus(const Control* control) const;
  Control* FindTabStop(TabSearch& search) const;

  bool RegisterWindowClass();
  bool RegisterSuperClass();
  // Leaves the live window list and tells the new last window.
  void LeaveLiveWindows();

  LRESULT AskMessageFilters(UINT message, WPARAM wparam, LPARAM lparam, bool& handled);
  // The control under a client point, when it belongs to this window.
  Control* ControlUnder(POINT point) const;
  POINT ScreenToClientPoint(POINT point) const;
  void TakeCapture();
  void DropCapture();
  void TakeSystemFocus();
  void OnSize(WPARAM size_type);
  void AdjustShadow(bool maximized);
  void OnKillFocus(WPARAM wparam, LPARAM lparam);
  void OnClose();
  LRESULT OnSetCursor(WPARAM wparam, LPARAM lparam, bool& handled);
  LRESULT OnNotify(UINT message, WPARAM wparam, LPARAM lparam, bool& handled);
  LRESULT ReflectToChild(UINT message, WPARAM wparam, LPARAM lparam, bool& handled);
  void OnContextMenu(WPARAM wparam, LPARAM lparam);
  void OnKeyDown(WPARAM wparam, LPARAM lparam);
  // Key up, characters and the input method's composition.
  void OnKeyboardEvent(UINT message, WPARAM wparam, LPARAM lparam);
  void StartMouseTracking();
  void OnMouseMove(WPARAM wparam, LPARAM lparam);
  void OnButtonDown(UINT message, WPARAM wparam, LPARAM lparam);
  void OnButtonUp(UINT message, WPARAM wparam, LPARAM lparam);
  void OnMouseWheel(WPARAM wparam, LPARAM lparam);
  // False when no control is under the point.
  bool OnMouseHover(LPARAM lparam);
  void ShowToolTip(Control* control);
  void HideToolTip();
  void OnMouseLeave();
  void OnTouch(WPARAM wparam, LPARAM lparam);
  // False where the handling stops short and leaves the input handle open.
  bool HandleTouchInput(const TOUCHINPUT& input, LPARAM handle);
  bool OnTouchDown(POINT point, LPARAM handle);
  bool OnTouchMove(POINT point);
  bool OnTouchUp(POINT point, LPARAM handle);
  bool ReadPointer(UINT pointer_id, PointerSample& sample) const;
  void OnPointer(UINT message, WPARAM wparam, LPARAM lparam, bool& handled);
  // Each is true when it sent an event.
  bool OnPointerUpdate(const PointerSample& sample, bool& handled);
  bool OnPointerDown(const PointerSample& sample, LPARAM lparam, bool& handled);
  bool OnPointerUp(const PointerSample& sample, LPARAM lparam);

  void FitWindowToRoot();
  void WidenOverScreenEdges(const RECT& window_rect, const RECT& client, RECT& paint_rect) const;
  // Positions what waits for it and runs the first-layout hook once.
  void ArrangeTree(const RECT& client);
  void RestorePaintedAlpha(const RECT& paint_rect, const RECT& window_rect);
  RECT CentredDialogBox(const RECT& window_rect) const;
  void Present(HDC window_dc, const RECT& paint_rect, const RECT& window_rect, const RECT& client);

  // The text the tool tip record points at.
  std::wstring tool_tip_text_;
  // The window the paint DC came from; a superclassed window forgets its handle at the end.
  HWND paint_dc_window_ = nullptr;
};

}  // namespace ui

#pragma once

// The base of every skinned window: at WM_CREATE it builds the control tree from the form's skin
// file, wraps it in the window shadow and wires the caption buttons; it gives the undecorated
// window its non-client behaviour (caption drag, resize borders, maximize area, track sizes,
// rounded region) and hands each message to an overridable hook before the framework's own
// handling. Objects are made with new and delete themselves when the system window is gone.
// Lives on the UI thread.

#include <string>

#include "ui/framework/window.h"

namespace ui {

struct EventArgs;

class WindowImplBase : public Window, public IUIMessageFilter {
 public:
  WindowImplBase() = default;

  std::wstring GetWindowClassName() const override = 0;
  UINT GetClassStyle() const override;
  void OnFinalMessage(HWND window) override;
  LRESULT HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) override;
  // Handles nothing; the window does not register itself as a filter.
  LRESULT FilterMessage(UINT message, WPARAM wparam, LPARAM lparam, bool& handled) override;

  // Called once the skin's root is installed.
  virtual void InitWindow() {}
  // The current style without WS_CAPTION.
  virtual LONG GetStyle();
  virtual std::wstring GetResourceName() const { return {}; }
  // The form's factory for element names the builder does not know.
  virtual Control* CreateControl(const std::wstring& class_name);

  virtual LRESULT OnClose(UINT message, WPARAM wparam, LPARAM lparam, bool& handled);
  virtual LRESULT OnDestroy(UINT message, WPARAM wparam, LPARAM lparam, bool& handled);
  virtual LRESULT OnNcActivate(UINT message, WPARAM wparam, LPARAM lparam, bool& handled);
  virtual LRESULT OnNcCalcSize(UINT message, WPARAM wparam, LPARAM lparam, bool& handled);
  virtual LRESULT OnWindowPosChanging(UINT message, WPARAM wparam, LPARAM lparam, bool& handled);
  virtual LRESULT OnNcPaint(UINT message, WPARAM wparam, LPARAM lparam, bool& handled);
  virtual LRESULT OnNcLButtonDblClk(UINT message, WPARAM wparam, LPARAM lparam, bool& handled);
  virtual LRESULT OnNcHitTest(UINT message, WPARAM wparam, LPARAM lparam, bool& handled);
  virtual LRESULT OnGetMinMaxInfo(UINT message, WPARAM wparam, LPARAM lparam, bool& handled);
  virtual LRESULT OnMouseWheel(UINT message, WPARAM wparam, LPARAM lparam, bool& handled);
  virtual LRESULT OnMouseHover(UINT message, WPARAM wparam, LPARAM lparam, bool& handled);
  virtual LRESULT OnDpiChanged(UINT message, WPARAM wparam, LPARAM lparam, bool& handled);
  virtual LRESULT OnSize(UINT message, WPARAM wparam, LPARAM lparam, bool& handled);
  virtual LRESULT OnChar(UINT message, WPARAM wparam, LPARAM lparam, bool& handled);
  virtual LRESULT OnSysCommand(UINT message, WPARAM wparam, LPARAM lparam, bool& handled);
  virtual LRESULT OnKeyDown(UINT message, WPARAM wparam, LPARAM lparam, bool& handled);
  virtual LRESULT OnKillFocus(UINT message, WPARAM wparam, LPARAM lparam, bool& handled);
  virtual LRESULT OnSetFocus(UINT message, WPARAM wparam, LPARAM lparam, bool& handled);
  virtual LRESULT OnLButtonDown(UINT message, WPARAM wparam, LPARAM lparam, bool& handled);
  virtual LRESULT OnLButtonUp(UINT message, WPARAM wparam, LPARAM lparam, bool& handled);
  virtual LRESULT OnMouseMove(UINT message, WPARAM wparam, LPARAM lparam, bool& handled);
  // Restores a minimized window, else shows it and brings it to the front.
  virtual void ActiveWindow();
  virtual void SetTaskbarTitle(const std::wstring& text);
  // The form's folder in the skin tree ("main") and its skin file there ("skin.xml").
  virtual std::wstring GetSkinFolder() = 0;
  virtual std::wstring GetSkinFile() = 0;

  // WM_CREATE: 0, or -1 when the skin cannot be built.
  LRESULT OnCreate(UINT message, WPARAM wparam, LPARAM lparam);
  // The caption buttons "closebtn", "minbtn", "maxbtn" and "restorebtn".
  bool OnButtonClick(EventArgs* args);

 private:
  // A root of automatic size: the window takes its measured size at (0, 0).
  void FitAutomaticSize();
  void WireCaptionButtons();
  // Only when both buttons are in the skin.
  void SwapCaptionButtons(const wchar_t* hidden, const wchar_t* shown);
};

}  // namespace ui

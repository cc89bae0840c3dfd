/*
 * Runs a window whose content comes from a skin file. WM_CREATE attaches the handle, builds the
 * control tree, makes it the root, and then sizes the window and connects the caption buttons.
 * Other messages are looked up in a table of hooks; a hook that declines leaves the message to
 * Window::HandleMessage. The object deletes itself after its last message, so it must be created
 * with new and not used once its window is destroyed.
 */
#include "ui/framework/window_impl_base.h"

#include <algorithm>

#include "base/string_printf.h"
#include "platform/gdi/window_paint_api.h"
#include "platform/win32/input_api.h"
#include "platform/win32/message_box_api.h"
#include "platform/win32/top_level_window_api.h"
#include "platform/win32/window_geometry_api.h"
#include "platform/win32/window_style_api.h"
#include "ui/framework/control.h"
#include "ui/framework/control_kinds.h"
#include "ui/framework/event_args.h"
#include "ui/framework/window_builder.h"

namespace ui {

namespace {

// Large enough that a root of automatic size measures as much as it wants.
constexpr int kUnboundedMeasure = 99999;
// As a mask, this keeps every style bit except those of the caption.
constexpr LONG kWithoutCaption = static_cast<LONG>(~WS_CAPTION);

// OnButtonClick compares against the same names, so a button added here does nothing until it has
// a branch there.
const wchar_t* const kCaptionButtons[] = {L"closebtn", L"minbtn", L"maxbtn", L"restorebtn"};

using MessageHook = LRESULT (WindowImplBase::*)(UINT, WPARAM, LPARAM, bool&);

// The call goes through a member pointer, so an override in a derived class runs even though the
// table names the base method.
struct HookEntry {
  UINT message;
  MessageHook hook;
};

// The messages that go to an overridable hook first.
const HookEntry kMessageHooks[] = {
    {WM_DESTROY, &WindowImplBase::OnDestroy},
    {WM_SIZE, &WindowImplBase::OnSize},
    {WM_SETFOCUS, &WindowImplBase::OnSetFocus},
    {WM_KILLFOCUS, &WindowImplBase::OnKillFocus},
    {WM_CLOSE, &WindowImplBase::OnClose},
    {WM_GETMINMAXINFO, &WindowImplBase::OnGetMinMaxInfo},
    {WM_WINDOWPOSCHANGING, &WindowImplBase::OnWindowPosChanging},
    {WM_NCCALCSIZE, &WindowImplBase::OnNcCalcSize},
    {WM_NCHITTEST, &WindowImplBase::OnNcHitTest},
    {WM_NCPAINT, &WindowImplBase::OnNcPaint},
    {WM_NCACTIVATE, &WindowImplBase::OnNcActivate},
    {WM_NCLBUTTONDBLCLK, &WindowImplBase::OnNcLButtonDblClk},
    {WM_KEYDOWN, &WindowImplBase::OnKeyDown},
    {WM_CHAR, &WindowImplBase::OnChar},
    {WM_SYSCOMMAND, &WindowImplBase::OnSysCommand},
    {WM_MOUSEMOVE, &WindowImplBase::OnMouseMove},
    {WM_LBUTTONDOWN, &WindowImplBase::OnLButtonDown},
    {WM_LBUTTONUP, &WindowImplBase::OnLButtonUp},
    {WM_MOUSEWHEEL, &WindowImplBase::OnMouseWheel},
    {WM_MOUSEHOVER, &WindowImplBase::OnMouseHover},
    {WM_DPICHANGED, &WindowImplBase::OnDpiChanged},
};

}  // namespace

// Without CS_DBLCLKS the system sends no double-click messages for the client area.
UINT WindowImplBase::GetClassStyle() const {
  return CS_DBLCLKS;
}

// The root is forgotten while the object is still whole, and the deletion comes last. No member
// may be touched afterwards, which is why the window procedures use only a local value after this
// call.
void WindowImplBase::OnFinalMessage(HWND window) {
  Window::OnFinalMessage(window);
  if (root_) {
    ForgetControl(root_);
  }
  delete this;
}

LRESULT WindowImplBase::HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  // Creation stays outside the table because its result must always reach the system: -1 makes
  // CreateWindowExW fail.
  if (message == WM_CREATE) {
    return OnCreate(message, wparam, lparam);
  }
  for (const HookEntry& entry : kMessageHooks) {
    if (entry.message != message) {
      continue;
    }
    // Starts as true, so a hook that never touches the flag claims the message; passing it on
    // requires an explicit false.
    bool handled = true;
    LRESULT result = (this->*entry.hook)(message, wparam, lparam, handled);
    if (handled) {
      return result;
    }
    // Each message appears once in the table, so there is no second hook to try.
    break;
  }
  return Window::HandleMessage(message, wparam, lparam);
}

LRESULT WindowImplBase::FilterMessage(UINT, WPARAM, LPARAM, bool& handled) {
  handled = false;
  return 0;
}

// Reads the live style, so it needs a window; OnCreate writes the result back to take the caption
// off.
LONG WindowImplBase::GetStyle() {
  return GetWindowLongW(hwnd_, GWL_STYLE) & kWithoutCaption;
}

// The default knows no extra controls, and a null makes the builder skip that element.
Control* WindowImplBase::CreateControl(const std::wstring&) {
  return nullptr;
}

// Generates hooks that decline, so these messages reach Window::HandleMessage unless a derived
// class overrides the hook.
#define NOT_HANDLED(name)                                             \
  LRESULT WindowImplBase::name(UINT, WPARAM, LPARAM, bool& handled) { \
    handled = false;                                                  \
    return 0;                                                         \
  }
NOT_HANDLED(OnClose)
NOT_HANDLED(OnDestroy)
NOT_HANDLED(OnMouseWheel)
NOT_HANDLED(OnMouseHover)
NOT_HANDLED(OnChar)
NOT_HANDLED(OnKeyDown)
NOT_HANDLED(OnKillFocus)
NOT_HANDLED(OnSetFocus)
NOT_HANDLED(OnLButtonDown)
NOT_HANDLED(OnLButtonUp)
NOT_HANDLED(OnMouseMove)
#undef NOT_HANDLED

// The window has no non-client area of its own: nothing to compute, paint or maximize on.
#define HANDLED_WITH_ZERO(name)                                       \
  LRESULT WindowImplBase::name(UINT, WPARAM, LPARAM, bool& handled) { \
    handled = true;                                                   \
    return 0;                                                         \
  }
HANDLED_WITH_ZERO(OnNcCalcSize)
HANDLED_WITH_ZERO(OnNcPaint)
HANDLED_WITH_ZERO(OnNcLButtonDblClk)
#undef HANDLED_WITH_ZERO

LRESULT WindowImplBase::OnNcActivate(UINT, WPARAM wparam, LPARAM, bool& handled) {
  // A minimized window leaves the message to the normal handling.
  if (IsIconic(hwnd_)) {
    handled = false;
    return 0;
  }
  handled = true;
  // A wparam of 0 announces deactivation, where 1 lets the change go ahead. Answering here also
  // keeps the default procedure from drawing a title bar.
  return wparam == 0 ? 1 : 0;
}

LRESULT WindowImplBase::OnSize(UINT, WPARAM, LPARAM, bool& handled) {
  // The message is passed on in every case; the region is only an addition to the normal size
  // handling.
  handled = false;
  // A minimized window or one without rounded corners keeps the region it has.
  if (IsIconic(hwnd_) || (round_corner_.cx == 0 && round_corner_.cy == 0)) {
    return 0;
  }
  RECT window_rect{};
  GetWindowRect(hwnd_, &window_rect);
  // The right and bottom edges of a region are exclusive, hence the extra 1: a window of 800 by
  // 600 needs 801 and 601. The coordinates count from the window's own corner, not the screen's.
  HRGN region = CreateRoundRectRgn(0, 0, window_rect.right - window_rect.left + 1,
                                   window_rect.bottom - window_rect.top + 1, round_corner_.cx,
                                   round_corner_.cy);
  // The window owns the region from here on.
  SetWindowRgn(hwnd_, region, TRUE);
  return 0;
}

LRESULT WindowImplBase::OnSysCommand(UINT message, WPARAM wparam, LPARAM lparam, bool& handled) {
  handled = true;
  // Turned into WM_CLOSE directly, so the OnClose hook sees this way of closing too.
  if (wparam == SC_CLOSE) {
    SendMessageW(hwnd_, WM_CLOSE, 0, 0);
    return 0;
  }
  // The flag for the caller is already true, so this hook has to run the remaining steps itself:
  // the internal handler first, then the previous procedure.
  bool internal_handled = false;
  LRESULT result = HandleMessageInternal(message, wparam, lparam, internal_handled);
  if (internal_handled) {
    return result;
  }
  return CallPreviousProcedure(message, wparam, lparam);
}

void WindowImplBase::ActiveWindow() {
  if (!IsWindow(hwnd_)) {
    return;
  }
  if (IsIconic(hwnd_)) {
    ::ShowWindow(hwnd_, SW_RESTORE);
    // Restoring also activates the window, so nothing more is needed.
    return;
  }
  if (!IsWindowVisible(hwnd_)) {
    ::ShowWindow(hwnd_, SW_SHOW);
  }
  SetForegroundWindow(hwnd_);
}

void WindowImplBase::SetTaskbarTitle(const std::wstring& text) {
  SetWindowTextW(hwnd_, text.c_str());
}

// Returning -1 makes the system destroy the window. WM_NCDESTROY then deletes this object, and
// Create returns null to its caller.
LRESULT WindowImplBase::OnCreate(UINT, WPARAM, LPARAM) {
  SetWindowLongW(hwnd_, GWL_STYLE, GetStyle());
  // The window procedure stored hwnd_ at WM_NCCREATE, so it is valid although CreateWindowExW has
  // not returned yet.
  AttachWindow(hwnd_);
  // Must come before the skin path is put together, since GetResourcePath is read for it.
  SetResourcePath(GetSkinFolder());
  std::wstring skin_path = GetResourcePath() + GetSkinFile();
  CreateControlCallback create_control =
      ToWeakCallback([this](const std::wstring& class_name) { return CreateControl(class_name); });
  WindowBuilder builder;
  // Built without a parent, so at most one top-level control comes back, and it has no owner until
  // AttachRoot.
  Control* built = builder.Create(skin_path, create_control, this, nullptr, nullptr);
  if (!built) {
    std::wstring text = tbase::StringPrintf(L"Failed to load xml file %s", skin_path.c_str());
    MessageBoxW(nullptr, text.c_str(), L"Skin Error", MB_ICONERROR);
    return -1;
  }
  // The root is whatever AttachShadow returns, which need not be the control just built.
  AttachRoot(shadow_.AttachShadow(built));
  // Runs with the root attached but before measuring, so changes InitWindow makes to the controls
  // count in the automatic size.
  InitWindow();
  FitAutomaticSize();
  WireCaptionButtons();
  return 0;
}

void WindowImplBase::FitAutomaticSize() {
  // One automatic dimension is enough to go on; both width and height are then taken from the
  // measurement.
  if (root_->GetFixedWidth() != kDimensionAuto && root_->GetFixedHeight() != kDimensionAuto) {
    return;
  }
  SIZE size = root_->MeasureSize({kUnboundedMeasure, kUnboundedMeasure});
  size.cx = std::max<LONG>(size.cx, root_->GetMinWidth());
  // A negative maximum means no limit. The maximum is applied after the minimum and wins a
  // conflict: 500 measured, with a minimum of 600 and a maximum of 550, ends at 550.
  if (root_->GetMaxWidth() >= 0) {
    size.cx = std::min<LONG>(size.cx, root_->GetMaxWidth());
  }
  size.cy = std::max<LONG>(size.cy, root_->GetMinHeight());
  if (root_->GetMaxHeight() >= 0) {
    size.cy = std::min<LONG>(size.cy, root_->GetMaxHeight());
  }
  // This also moves the window to the screen origin, so any centring has to happen afterwards.
  MoveWindow(hwnd_, 0, 0, size.cx, size.cy, FALSE);
}

void WindowImplBase::WireCaptionButtons() {
  for (const wchar_t* name : kCaptionButtons) {
    Control* control = FindControlByName(name);
    // The cast gives null both for a missing control and for one that is no push button, so a skin
    // may leave out any of these names.
    if (!dynamic_cast<ControlPushButtonKind*>(control)) {
      continue;
    }
    control->AttachEvent(kEventClick,
                         ToWeakCallback([this](EventArgs* args) { return OnButtonClick(args); }));
  }
}

bool WindowImplBase::OnButtonClick(EventArgs* args) {
  if (!args || !args->Sender) {
    return true;
  }
  const std::wstring& name = args->Sender->GetName();
  if (name == L"closebtn") {
    // The code arrives as the wparam of WM_CLOSE; closing through SC_CLOSE sends 0 there, so a
    // handler can tell the two apart.
    Close(1);
  } else if (name == L"minbtn") {
    SendMessageW(hwnd_, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  } else if (name == L"maxbtn") {
    // SendMessageW returns only after the command has been processed, so the buttons have already
    // changed places when the new size is handled.
    SwapCaptionButtons(L"maxbtn", L"restorebtn");
    SendMessageW(hwnd_, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  } else if (name == L"restorebtn") {
    SwapCaptionButtons(L"restorebtn", L"maxbtn");
    SendMessageW(hwnd_, WM_SYSCOMMAND, SC_RESTORE, 0);
  }
  return true;
}

void WindowImplBase::SwapCaptionButtons(const wchar_t* hidden, const wchar_t* shown) {
  Control* to_hide = FindControlByName(hidden);
  Control* to_show = FindControlByName(shown);
  // One button alone keeps showing; it has nothing to trade places with.
  if (!to_hide || !to_show) {
    return;
  }
  to_hide->SetFadeVisible(false);
  to_show->SetFadeVisible(true);
}

}  // namespace ui

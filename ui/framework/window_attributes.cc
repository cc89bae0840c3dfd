/*
 * Applies one named attribute, given as text, to a window. ApplyWindowAttribute offers the name to
 * the size group, then the shadow group, then the frame group; the first two report whether they
 * knew it, and a name unknown to all three is ignored. Several values are worked out from the
 * window's state at that moment, so order matters: limits take in the shadow attached so far, and
 * "heightpercent" also uses the limits and width already set.
 */
#include "ui/framework/window_attributes.h"

#include <climits>
#include <cwchar>

#include "platform/win32/monitor_api.h"
#include "platform/win32/window_geometry_api.h"
#include "platform/win32/window_style_api.h"
#include "ui/core/dpi_scale.h"
#include "ui/core/global_manager.h"
#include "ui/core/language_table.h"
#include "ui/framework/attribute_reader.h"
#include "ui/framework/window.h"

namespace ui {

namespace {

// Owner chains are short; the bound only keeps a broken chain from spinning.
constexpr int kMaxOwnerChain = 64;

int Scale(int value) {
  return DpiScale::GetInstance().ScaleInt(value);
}

RECT ScaledRect(const std::wstring& value) {
  RECT rect = ReadAttributeRect(value);
  DpiScale::GetInstance().ScaleRect(rect);
  return rect;
}

// A shadow that is not attached counts as zero padding, so callers can add or subtract the result
// without a check.
RECT ShadowOf(const Window& window) {
  return window.IsShadowAttached() ? window.GetShadowPadding() : RECT{0, 0, 0, 0};
}

// "mininfo" and "maxinfo": scaled, and a limit on an axis includes the shadow on that axis.
SIZE TrackSize(const Window& window, const std::wstring& value) {
  SIZE size = ReadAttributeSize(value);
  size = {Scale(size.cx), Scale(size.cy)};
  RECT shadow = ShadowOf(window);
  // A 0 means no limit and has to stay 0; adding the shadow would turn it into a tiny limit. With
  // 10 pixels of shadow on each side and no scaling, "300,0" becomes 320 by 0.
  if (size.cx != 0) {
    size.cx += shadow.left + shadow.right;
  }
  if (size.cy != 0) {
    size.cy += shadow.top + shadow.bottom;
  }
  return size;
}

// Starts at the direct owner and climbs until a window has no parent. Null when the window has no
// owner; at the bound, the window reached so far is returned.
HWND TopOwnerOf(HWND window) {
  HWND owner = GetWindow(window, GW_OWNER);
  for (int step = 0; owner && step < kMaxOwnerChain; ++step) {
    HWND parent = GetParent(owner);
    if (!parent) {
      break;
    }
    owner = parent;
  }
  return owner;
}

Window* LiveWindowOf(HWND handle) {
  // A Window without a system window has a null handle too, so a null argument could otherwise
  // match it.
  if (!handle) {
    return nullptr;
  }
  for (Window* window : GlobalManager::GetWindows()) {
    if (window->GetHWND() == handle) {
      return window;
    }
  }
  return nullptr;
}

// The dialog pattern: the window covers its owner's visible area, less dx and dy.
void ExpandToOwner(Window* window, const std::wstring& value) {
  // An owner that is not one of the framework's live windows gives null, and the size is left as
  // it was.
  Window* owner = LiveWindowOf(TopOwnerOf(window->GetHWND()));
  if (!owner) {
    return;
  }
  RECT owner_rect{};
  if (!GetWindowRect(owner->GetHWND(), &owner_rect)) {
    return;
  }
  SIZE less = ReadAttributeSize(value);
  RECT owner_shadow = ShadowOf(*owner);
  // An owner 820 wide with 10 pixels of shadow on each side and a dx of 40 gives 820 - 20 - 40 =
  // 760. The result is in real pixels, so it is passed on without DPI scaling.
  int cx = owner_rect.right - owner_rect.left - owner_shadow.left - owner_shadow.right - less.cx;
  int cy = owner_rect.bottom - owner_rect.top - owner_shadow.top - owner_shadow.bottom - less.cy;
  // SetInitSize adds this window's own shadow.
  window->SetInitSize(cx, cy, false);
}

int WorkAreaHeight(HWND handle) {
  MONITORINFO info{};
  // GetMonitorInfoW fails unless the structure's size is filled in first.
  info.cbSize = sizeof(info);
  // A window that is on no monitor is measured against the primary one.
  if (!GetMonitorInfoW(MonitorFromWindow(handle, MONITOR_DEFAULTTOPRIMARY), &info)) {
    return 0;
  }
  return info.rcWork.bottom - info.rcWork.top;
}

void ApplyHeightPercent(Window* window, const std::wstring& value) {
  double percent = std::wcstod(value.c_str(), nullptr);
  window->SetHeightPercent(percent);
  // The value is a fraction despite the name: 0.5 of a work area 1040 high is 520. If the monitor
  // can't be read this is 0, and only the minimum below can raise it.
  double wanted = WorkAreaHeight(window->GetHWND()) * percent;
  // Also false for a value that is not a number.
  if (!(wanted > INT_MIN && wanted < INT_MAX)) {
    return;
  }
  int height = static_cast<int>(wanted);
  RECT shadow = ShadowOf(*window);
  int shadow_x = shadow.left + shadow.right;
  int shadow_y = shadow.top + shadow.bottom;
  // The limits include the shadow and height does not, so the shadow comes off before comparing.
  // With a minimum of 420 and 20 of shadow, a height of 350 becomes 400.
  if (window->GetMinInfo().cy != 0 && height < window->GetMinInfo().cy - shadow_y) {
    height = window->GetMinInfo().cy - shadow_y;
  }
  // Tested after the minimum, so the maximum wins if the two contradict each other.
  if (window->GetMaxInfo().cy != 0 && height > window->GetMaxInfo().cy - shadow_y) {
    height = window->GetMaxInfo().cy - shadow_y;
  }
  // The current width holds the shadow already (a width of 0 ends up as the shadow alone);
  // SetInitSize adds it to both.
  int width = window->GetInitSize().cx;
  // A width of 320 with 20 of shadow goes in as 300 and comes out as 320 again; without this step
  // it would grow each time the attribute is applied.
  width = width == 0 ? 0 : width - shadow_x;
  window->SetInitSize(width, height, false);
}

bool ApplySizeAttribute(Window* window, const std::wstring& name, const std::wstring& value) {
  if (name == L"size") {
    SIZE size = ReadAttributeSize(value);
    // The text is in unscaled units, so SetInitSize is asked to do the DPI scaling.
    window->SetInitSize(size.cx, size.cy, true);
  } else if (name == L"expand") {
    ExpandToOwner(window, value);
  } else if (name == L"heightpercent") {
    ApplyHeightPercent(window, value);
  } else if (name == L"mininfo") {
    window->SetMinInfo(TrackSize(*window, value));
  } else if (name == L"maxinfo") {
    window->SetMaxInfo(TrackSize(*window, value));
  } else {
    return false;
  }
  return true;
}

bool ApplyShadowAttribute(Window* window, const std::wstring& name, const std::wstring& value) {
  WindowShadow& shadow = window->GetShadow();
  if (name == L"shadowattached") {
    shadow.SetAttached(ReadAttributeBool(value));
  } else if (name == L"shadowimage") {
    shadow.SetImage(value);
  } else if (name == L"shadowcorner") {
    shadow.SetShadowCorner(ReadAttributeRect(value));
  } else {
    return false;
  }
  return true;
}

void ApplyFrameAttribute(Window* window, const std::wstring& name, const std::wstring& value) {
  if (name == L"edging") {
    window->SetEdging(ScaledRect(value));
  } else if (name == L"sizebox") {
    window->SetSizeBox(ReadAttributeRect(value));
  } else if (name == L"caption") {
    window->SetCaptionRect(ScaledRect(value));
  } else if (name == L"textid") {
    // The value is a key into the language table, and the text found there becomes the window's
    // title.
    SetWindowTextW(window->GetHWND(), LanguageTable::GetInstance().GetString(value).c_str());
  } else if (name == L"roundcorner") {
    SIZE corner = ReadAttributeSize(value);
    window->SetRoundCorner({Scale(corner.cx), Scale(corner.cy)});
  } else if (name == L"alphafixcorner" || name == L"custom_shadow") {
    // Both names set the same field, so the one applied last wins.
    window->SetAlphaFixCorner(ScaledRect(value));
  }
}

}  // namespace

void ApplyWindowAttribute(Window* window, const std::wstring& name, const std::wstring& value) {
  if (ApplySizeAttribute(window, name, value) || ApplyShadowAttribute(window, name, value)) {
    return;
  }
  ApplyFrameAttribute(window, name, value);
}

}  // namespace ui

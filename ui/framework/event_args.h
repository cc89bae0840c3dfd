#pragma once

// What one input or state change tells a control. The numbers of the types are fixed: skins name
// some of them and the controls and forms compare against them.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/win32/window_api.h"

namespace ui {

class Control;

enum EventType {
  kEventInternalDoubleClick = 0,
  kEventInternalMenu = 1,
  kEventInternalSetFocus = 2,
  kEventInternalKillFocus = 3,
  kEventNone = 4,
  kEventAll = 6,
  kEventKeyDown = 8,
  kEventKeyUp = 9,
  kEventChar = 10,
  kEventSysKey = 11,
  kEventMouseMove = 14,
  kEventMouseEnter = 15,
  kEventMouseLeave = 16,
  kEventMouseHover = 17,
  kEventButtonDown = 18,
  kEventButtonUp = 19,
  kEventRButtonDown = 20,
  kEventRButtonUp = 21,
  kEventDoubleClick = 22,
  kEventMenu = 23,
  kEventScrollWheel = 24,
  kEventTouchDown = 27,
  kEventTouchMove = 28,
  kEventTouchUp = 29,
  kEventPointerDown = 32,
  kEventPointerMove = 33,
  kEventPointerUp = 34,
  kEventSetFocus = 36,
  kEventKillFocus = 37,
  kEventWindowSize = 38,
  kEventWindowClose = 39,
  kEventSetCursor = 40,
  kEventClick = 41,
  kEventSelect = 42,
  kEventUnselect = 43,
  kEventTextChange = 44,
  kEventReturn = 45,
  kEventTab = 46,
  kEventLinkClick = 47,
  kEventImeStartComposition = 48,
  kEventImeEndComposition = 49,
  kEventScrollChange = 50,
  kEventValueChange = 51,
  kEventResize = 52,
};

constexpr int kEventMouseFirst = kEventMouseMove;
constexpr int kEventMouseLast = kEventScrollWheel;

// What the window makes of focus changes, double clicks and menu requests: no handler sees them.
constexpr bool IsInternalEvent(EventType type) {
  return type >= kEventInternalDoubleClick && type <= kEventInternalKillFocus;
}

struct EventArgs {
  EventType Type = kEventNone;
  Control* Sender = nullptr;
  DWORD Timestamp = 0;
  POINT MousePoint = {0, 0};
  WCHAR KeyChar = 0;
  WPARAM WParam = 0;
  LPARAM LParam = 0;
  float Pressure = 0.0f;
};

// False ends the list the handler is in.
using EventCallback = std::function<bool(EventArgs*)>;
using EventCallbackList = std::vector<EventCallback>;
using EventMap = std::map<EventType, EventCallbackList>;
using GifEventMap = std::map<int, EventCallbackList>;

// The skin's event words, exact and case-sensitive; every other word gives kEventNone.
EventType ParseEventType(const std::wstring& name);

}  // namespace ui

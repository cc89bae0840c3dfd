/*
 * Turns the event words of a skin into event types by scanning a small fixed table from top to
 * bottom and comparing whole strings.
 */
#include "ui/framework/event_args.h"

#include <utility>

namespace ui {

namespace {

// A type without a row here, such as kEventResize, cannot be reached by a word. The words are
// string literals, so the pointers stay valid as long as the program runs.
const std::pair<const wchar_t*, EventType> kSkinEventWords[] = {
    {L"all", kEventAll},
    {L"keydown", kEventKeyDown},
    {L"keyup", kEventKeyUp},
    {L"char", kEventChar},
    {L"syskey", kEventSysKey},
    {L"mousemove", kEventMouseMove},
    {L"mouseenter", kEventMouseEnter},
    {L"mouseleave", kEventMouseLeave},
    {L"mousehover", kEventMouseHover},
    {L"buttondown", kEventButtonDown},
    {L"buttonup", kEventButtonUp},
    {L"rbuttondown", kEventRButtonDown},
    {L"doubleclick", kEventDoubleClick},
    {L"menu", kEventMenu},
    {L"scrollwheel", kEventScrollWheel},
    {L"setfocus", kEventSetFocus},
    {L"killfocus", kEventKillFocus},
    {L"windowclose", kEventWindowClose},
    {L"setcursor", kEventSetCursor},
    {L"select", kEventSelect},
    {L"unselect", kEventUnselect},
    {L"return", kEventReturn},
    {L"tab", kEventTab},
    {L"scrollchange", kEventScrollChange},
    {L"valuechange", kEventValueChange},
};

}  // namespace

EventType ParseEventType(const std::wstring& name) {
  for (const auto& [word, type] : kSkinEventWords) {
    if (name == word)
      return type;
  }
  return kEventNone;
}

}  // namespace ui

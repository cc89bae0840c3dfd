#include "ui/framework/event_args.h"

namespace ui {

EventType ParseEventType(const std::wstring& /*name*/) {
  return kEventNone;
}

}  // namespace ui

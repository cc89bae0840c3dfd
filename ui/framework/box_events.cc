#include "ui/framework/box.h"

namespace ui {

void Box::DispatchEvent(EventArgs& args) {
  Control::DispatchEvent(args);
}

void Box::AttachBubbledEvent(EventType type, const EventCallback& callback, bool xml) {
  EventMap& map = xml ? xml_bubbled_handlers_ : code_bubbled_handlers_;
  map[type].push_back(callback);
}

}  // namespace ui

#include "ui/framework/box.h"

namespace ui {

void Box::DispatchEvent(EventArgs& args) {
  if (IsInternalEvent(args.Type)) {
    HandleEvent(args);
    return;
  }
  std::weak_ptr<tbase::WeakFlag> alive = GetWeakFlag();
  bool result = true;
  // A list that was never attached leaves the running result as it is; false once the box is
  // gone.
  auto run = [&](const EventMap& map, EventType type) {
    if (map.count(type))
      result = RunEventCallbacks(map, type, args, alive);
    return !alive.expired();
  };
  if (args.Sender == this) {
    if (!run(code_handlers_, args.Type) || !run(code_handlers_, kEventAll))
      return;
    if (result && (!run(xml_handlers_, args.Type) || !run(xml_handlers_, kEventAll)))
      return;
  }
  // Every event of the subtree, the box's own included.
  if (!run(code_bubbled_handlers_, args.Type) || !run(code_bubbled_handlers_, kEventAll) || !result)
    return;
  if (!run(xml_bubbled_handlers_, args.Type) || !run(xml_bubbled_handlers_, kEventAll) || !result)
    return;
  HandleEvent(args);
}

void Box::AttachBubbledEvent(EventType type, const EventCallback& callback, bool xml) {
  EventMap& map = xml ? xml_bubbled_handlers_ : code_bubbled_handlers_;
  map[type].push_back(callback);
}

}  // namespace ui

#include "ui/framework/control.h"

#include "ui/framework/box.h"

namespace ui {

void Control::SendEvent(EventType type,
                        WPARAM wparam,
                        LPARAM lparam,
                        WCHAR key_char,
                        POINT point,
                        float pressure) {
  EventArgs args;
  args.Type = type;
  args.Sender = this;
  args.WParam = wparam;
  args.LParam = lparam;
  args.KeyChar = key_char;
  args.MousePoint = point;
  args.Pressure = pressure;
  DispatchEvent(args);
}

void Control::AttachEvent(EventType type, const EventCallback& callback) {
  code_handlers_[type].push_back(callback);
}

void Control::AttachXmlEvent(EventType type, const EventCallback& callback) {
  xml_handlers_[type].push_back(callback);
}

void Control::AttachGifEvent(int key, const EventCallback& callback) {
  gif_handlers_[key].push_back(callback);
}

void Control::DispatchEvent(EventArgs& args) {
  HandleEvent(args);
}

bool Control::HasHotState() {
  return false;
}

bool Control::HandleEvent(EventArgs& args) {
  Bubble(args);
  return true;
}

bool Control::MouseEnter(EventArgs& /*args*/) {
  return false;
}

bool Control::MouseLeave(EventArgs& /*args*/) {
  return false;
}

bool Control::ButtonDown(EventArgs& /*args*/) {
  return false;
}

bool Control::ButtonUp(EventArgs& /*args*/) {
  return false;
}

bool Control::RunEventCallbacks(const EventMap& /*map*/,
                                EventType /*type*/,
                                EventArgs& /*args*/,
                                const std::weak_ptr<tbase::WeakFlag>& /*alive*/) {
  return true;
}

void Control::Bubble(EventArgs& args) {
  if (parent_)
    parent_->DispatchEvent(args);
}

}  // namespace ui

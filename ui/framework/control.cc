#include "ui/framework/control.h"

#include "base/code_page_conversion.h"
#include "ui/framework/box.h"
#include "ui/framework/window.h"

namespace ui {

Control::Control() {
  state_colours_.SetControl(this);
  state_images_.SetOwner(this);
  animations_.Init(this);
}

Control::~Control() {
  if (window_)
    window_->ForgetControl(this);
}

void Control::SetWindowAndParent(Window* window, Box* parent, bool init) {
  PlaceHolder::SetWindowAndParent(window, parent, init);
}

SIZE Control::MeasureSize(SIZE available) {
  return PlaceHolder::MeasureSize(available);
}

RECT Control::GetPos(bool include_shadow) const {
  return PlaceHolder::GetPos(include_shadow);
}

void Control::SetPos(RECT rect) {
  PlaceHolder::SetPos(rect);
}

Image* Control::GetSizingImage() {
  return nullptr;
}

std::wstring Control::GetToolTipText() const {
  return tool_tip_text_;
}

std::string Control::GetUTF8ToolTipText() const {
  return tbase::UTF16ToUTF8(GetToolTipText());
}

void Control::SetToolTipText(const std::wstring& text) {
  tool_tip_text_ = text;
}

void Control::SetUTF8ToolTipText(const std::string& text) {
  SetToolTipText(tbase::UTF8ToUTF16(text));
}

void Control::SetToolTipTextId(const std::wstring& id) {
  tool_tip_text_id_ = id;
}

void Control::SetUTF8ToolTipTextId(const std::string& id) {
  SetToolTipTextId(tbase::UTF8ToUTF16(id));
}

void Control::SetToolTipWidth(int width) {
  tool_tip_width_ = width;
}

std::string Control::GetUTF8DataID() const {
  return tbase::UTF16ToUTF8(data_id_);
}

void Control::SetUTF8DataID(const std::string& id) {
  data_id_ = tbase::UTF8ToUTF16(id);
}

void Control::SetFadeVisible(bool visible) {
  SetVisible(visible);
}

void Control::SetInternalVisible(bool visible) {
  internal_visible_ = visible;
}

void Control::SetVisible(bool visible) {
  visible_ = visible;
}

void Control::SetEnabled(bool enabled) {
  enabled_ = enabled;
}

void Control::SetFocus() {}

Control* Control::FindControl(FindControlProc proc, void* data, UINT /*flags*/, POINT /*offset*/) {
  return proc(this, data);
}

void Control::SetMargin(RECT margin, bool /*need_dpi_scale*/) {
  margin_ = margin;
}

SIZE Control::MeasureText(SIZE /*available*/, bool& /*re_measure*/) {
  return {0, 0};
}

bool Control::IsPointInWithScrollOffset(POINT /*point*/) const {
  return false;
}

void Control::AttachCachedImages() {}

void Control::DetachImages() {}

void Control::ClearImageCache() {}

void Control::SetAlpha(int alpha) {
  alpha_ = alpha;
}

void Control::SetHotAlpha(int alpha) {
  hot_alpha_ = alpha;
}

void Control::SetRenderOffsetX(int x) {
  render_offset_.x = x;
}

void Control::SetRenderOffsetY(int y) {
  render_offset_.y = y;
}

void Control::SetChannel(const std::wstring& text) {
  channel_ = text;
}

void Control::LoadImageInfo(Image& /*image*/) const {}

void Control::StopGifPlay() {}

}  // namespace ui

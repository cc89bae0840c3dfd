/*
 * Decides which image or colour a control shows in a state and draws it. StateImageMap hands a
 * kind to its StateImage, which plans the draws and passes them to the owner's DrawImage;
 * StateColorMap follows similar rules but fills the rectangle through the context. There are two
 * paths: a blend of the normal and hot looks while the owner has a hot animation player, and
 * otherwise one look found by falling back from unset states. Images need SetOwner before they can
 * paint, whereas colours without an owner merely do not fade.
 */
#include "ui/framework/state_image.h"

#include <algorithm>

#include "ui/framework/animation_manager.h"
#include "ui/framework/control.h"
#include "ui/framework/rect_geometry.h"
#include "ui/render/render_context.h"

namespace ui {

namespace {

constexpr ControlStateType kSizingOrder[] = {kControlStateNormal, kControlStateHot,
                                             kControlStatePushed, kControlStateDisabled};

// The owner blends its hot look over the normal one while it has a hot fade; the pushed and
// disabled looks stand alone.
bool IsHotFading(Control* control, ControlStateType state) {
  // A true result also promises a non-null control, which the callers rely on when they
  // dereference it for HotAlpha.
  if (!control || (state != kControlStateNormal && state != kControlStateHot))
    return false;
  return control->GetAnimationManager().GetAnimationPlayer(kAnimationHot) != nullptr;
}

int HotAlpha(const Control& control) {
  // The clamp keeps the weight 255 - h from going negative and lets the colour path narrow the
  // value to a BYTE, where 256 would wrap to 0.
  return std::clamp(control.GetHotAlpha(), 0, 255);
}

}  // namespace

// The pointer leads into the map and stays valid when other states are added, since std::map does
// not move its elements.
Image* StateImage::GetSizingImage() {
  for (ControlStateType state : kSizingOrder) {
    auto found = images_.find(state);
    if (found != images_.end() && !found->second.file_name.empty())
      return &found->second;
  }
  return nullptr;
}

bool StateImage::HasHotImage() const {
  auto found = images_.find(kControlStateHot);
  return found != images_.end() && !found->second.attribute_text.empty();
}

void StateImage::ClearCache() {
  for (auto& [state, image] : images_)
    image.ClearCache();
}

bool StateImage::Paint(IRenderContext* context, ControlStateType state, const std::wstring& extra) {
  if (!control_ || !context)
    return false;
  bool drawn = false;
  for (const StateImageDraw& draw : PlanPaint(state))
    drawn = control_->DrawImage(context, images_[draw.state], extra, draw.fade);
  return drawn;
}

std::vector<StateImageDraw> StateImage::PlanPaint(ControlStateType state) {
  if (IsHotFading(control_, state))
    return PlanHotFade();
  // The fade is read at draw time, so a hot image that FallbackState has just set to 255 is drawn
  // with that value.
  return {{FallbackState(state), -1}};
}

std::vector<StateImageDraw> StateImage::PlanHotFade() {
  // Either lookup may insert an empty image; the first reference survives the second insertion
  // because map elements stay in place.
  const Image& normal = images_[kControlStateNormal];
  const Image& hot = images_[kControlStateHot];
  // h weighs the hot look and 255 - h the normal one. With h = 51, a normal fade of 255 and a hot
  // fade of 100, a shared picture is drawn once at (204 * 255 + 100 * 51) / 255 = 224.
  int h = HotAlpha(*control_);
  // One picture under both looks fades between the two opacities instead of drawing twice.
  if (!normal.file_name.empty() && normal.file_name == hot.file_name &&
      IsSameRect(normal.source, hot.source))
    return {{kControlStateHot, ((255 - h) * normal.fade + hot.fade * h) / 255}};
  // Different pictures are layered, normal first. A hot fade of 200 at h = 51 gives 40; h = 0
  // gives 0, which differs from the -1 that asks for the image's own fade.
  return {{kControlStateNormal, -1}, {kControlStateHot, hot.fade * h / 255}};
}

// The order of the tests lets one pass walk the whole chain: a pushed state without pushed and hot
// images becomes hot, then normal. A disabled state skips hot and goes straight to normal.
ControlStateType StateImage::FallbackState(ControlStateType state) {
  if (state == kControlStatePushed && images_[kControlStatePushed].attribute_text.empty()) {
    state = kControlStateHot;
    images_[kControlStateHot].fade = 255;
  }
  if (state == kControlStateHot && images_[kControlStateHot].attribute_text.empty())
    state = kControlStateNormal;
  if (state == kControlStateDisabled && images_[kControlStateDisabled].attribute_text.empty())
    state = kControlStateNormal;
  return state;
}

void StateImageMap::SetOwner(Control* control) {
  control_ = control;
  // Kinds that SetImage created earlier keep their images and just gain the owner.
  for (StateImageType kind :
       {kStateImageBk, kStateImageFore, kStateImageSelectedBk, kStateImageSelectedFore})
    state_images_[kind].SetControl(control);
}

void StateImageMap::SetImage(StateImageType kind,
                             ControlStateType state,
                             const std::wstring& text) {
  Image& image = state_images_[kind][state];
  // The old cache and settings go before the new text is stored and parsed; a Reset after the
  // parse would discard its results.
  image.ClearCache();
  image.Reset();
  image.attribute_text = text;
  image.file_name = text;
  ParseImageAttributes(image, text);
}

std::wstring StateImageMap::GetImagePath(StateImageType kind, ControlStateType state) {
  auto found = state_images_.find(kind);
  if (found == state_images_.end())
    return std::wstring();
  // A state that was never set gets an empty entry here, so its path comes back empty.
  return found->second[state].file_name;
}

Image* StateImageMap::GetSizingImage(StateImageType kind) {
  auto found = state_images_.find(kind);
  if (found == state_images_.end())
    return nullptr;
  return found->second.GetSizingImage();
}

bool StateImageMap::HasHotImage() {
  for (const auto& [kind, images] : state_images_) {
    if (images.HasHotImage())
      return true;
  }
  return false;
}

void StateImageMap::ClearCache() {
  for (auto& [kind, images] : state_images_)
    images.ClearCache();
}

bool StateImageMap::PaintStateImage(IRenderContext* context,
                                    StateImageType kind,
                                    ControlStateType state,
                                    const std::wstring& extra) {
  auto found = state_images_.find(kind);
  if (found == state_images_.end())
    return false;
  return found->second.Paint(context, state, extra);
}

bool StateColorMap::HasHotColor() const {
  auto found = colors_.find(kControlStateHot);
  return found != colors_.end() && !found->second.empty();
}

void StateColorMap::Paint(IRenderContext* context, const RECT& rect, ControlStateType state) {
  if (!context)
    return;
  // Unlike the images, colours blend only when a hot colour is set; without one, a fading control
  // takes the fallback path below.
  if (IsHotFading(control_, state) && HasHotColor()) {
    // The normal colour goes down at full opacity first, because the hot one is laid over it with
    // h as its alpha. At h = 0 the second fill is skipped.
    context->DrawColorByName(rect, colors_[kControlStateNormal], 255);
    int h = HotAlpha(*control_);
    if (h >= 1)
      context->DrawColorByName(rect, colors_[kControlStateHot], static_cast<BYTE>(h));
    return;
  }
  context->DrawColorByName(rect, colors_[FallbackState(state)], 255);
}

// Lookups here can leave empty strings in the map, so an empty string and a missing entry both
// mean unset, as in HasHotColor.
ControlStateType StateColorMap::FallbackState(ControlStateType state) {
  if (state == kControlStatePushed && colors_[kControlStatePushed].empty())
    state = kControlStateHot;
  if (state == kControlStateHot && colors_[kControlStateHot].empty())
    state = kControlStateNormal;
  if (state == kControlStateDisabled && colors_[kControlStateDisabled].empty())
    state = kControlStateNormal;
  return state;
}

}  // namespace ui

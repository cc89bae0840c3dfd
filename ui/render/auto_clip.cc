/*
 * Ties a clip to a scope: the constructors set it and the destructor clears it. With a null
 * context or enabled false, clip_set_ stays false and both ends do nothing.
 */
#include "ui/render/render_context.h"

namespace ui {

AutoClip::AutoClip(IRenderContext* context, const RECT& rect, bool enabled)
    : context_(context), clip_set_(enabled && context) {
  if (clip_set_)
    context_->SetClip(rect);
}

AutoClip::AutoClip(IRenderContext* context, const RECT& rect, int width, int height, bool enabled)
    : context_(context), clip_set_(enabled && context) {
  if (clip_set_)
    context_->SetRoundClip(rect, width, height);
}

AutoClip::~AutoClip() {
  if (clip_set_)
    context_->ClearClip();
}

}  // namespace ui

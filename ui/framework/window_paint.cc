#include "ui/framework/window.h"

#include "ui/render/render_context.h"

namespace ui {

void Window::Paint() {}

void Window::OnInitLayout() {}

void Window::OnFadeAlpha(int) {}

}  // namespace ui

#include "ui/framework/window.h"

#include "ui/render/render_context.h"

namespace ui {

std::wstring Window::GetWindowClassName() const {
  return {};
}

std::wstring Window::GetSuperClassName() const {
  return {};
}

UINT Window::GetClassStyle() const {
  return 0;
}

HWND Window::Create(HWND, const wchar_t*, DWORD, DWORD, bool, const RECT&) {
  return nullptr;
}

void Window::Close(UINT) {}

void Window::ShowWindow(bool, bool) {}

void Window::OnFinalMessage(HWND) {}

LRESULT Window::HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  bool handled = false;
  LRESULT result = HandleMessageInternal(message, wparam, lparam, handled);
  return handled ? result : CallPreviousProcedure(message, wparam, lparam);
}

void Window::AttachWindow(HWND window) {
  hwnd_ = window;
}

void Window::SetInitSize(int, int, bool) {}

void Window::CenterWindow() {}

void Window::AddMessageFilter(IUIMessageFilter* filter) {
  message_filters_.push_back(filter);
}

void Window::RemoveMessageFilter(IUIMessageFilter*) {}

void Window::CloseLambda(UINT) {}

LRESULT Window::CallPreviousProcedure(UINT, WPARAM, LPARAM) {
  return 0;
}

LRESULT Window::WndProc(HWND, UINT, WPARAM, LPARAM) {
  return 0;
}

LRESULT Window::SuperClassWndProc(HWND, UINT, WPARAM, LPARAM) {
  return 0;
}

}  // namespace ui

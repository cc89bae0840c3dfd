/*
 * Records what a window in memory presents and asks of a window manager, and hands copies of those
 * records to readers. Present copies the frame out of the window state under the state's lock, and
 * the two read functions take the same lock, so a reader gets pixels, size and count of one
 * presentation.
 */
#include "platform/win32/headless_back_end.h"

#include <atomic>

#include "platform/win32/window_state_access.h"

namespace {

std::atomic<bool> headless_in_use{false};

}  // namespace

void HeadlessBackEnd::SetShowState(int command) {
  ++requests_.show_state_requests;
  requests_.last_show_state = command;
}

void HeadlessBackEnd::BeginMoveResize(LRESULT hit_code, POINT screen_point) {
  requests_.move_resize_hit = hit_code;
  requests_.move_resize_point = screen_point;
}

void HeadlessBackEnd::SetCompositionPoint(POINT client_point) {
  // The flag tells a request for the point (0, 0) from no request at all.
  requests_.has_composition_point = true;
  requests_.composition_point = client_point;
}

void HeadlessBackEnd::Present(const WindowState& state, const RECT&) {
  auto& locked = const_cast<WindowState&>(state);
  // The cast above serves only to lock the mutex of a const state. The caller must not hold that
  // mutex already, as it is not recursive.
  std::lock_guard<std::mutex> hold(locked.lock);
  frame_.width = state.pixel_width;
  frame_.height = state.pixel_height;
  // The whole picture is copied whatever the dirty rectangle was, so the frame is complete after
  // each call.
  frame_.pixels = PresentablePixels(state);
  frame_.constant_alpha = state.constant_alpha;
  frame_.per_pixel_alpha = state.per_pixel_alpha;
  frame_.count = state.presented;
}

std::unique_ptr<WindowBackEnd> CreateHeadlessBackEnd(HWND) {
  return std::make_unique<HeadlessBackEnd>();
}

void UseHeadlessWindows(bool headless) {
  headless_in_use = headless;
}

bool HeadlessWindowsInUse() {
  return headless_in_use;
}

bool GetPresentedFrame(HWND window, PresentedFrame* frame) {
  std::shared_ptr<WindowState> state = FindWindowState(window);
  if (!state || !frame)
    return false;
  std::lock_guard<std::mutex> hold(state->lock);
  if (auto* headless = dynamic_cast<HeadlessBackEnd*>(state->back_end.get())) {
    *frame = headless->frame();
    return true;
  }
  // A window on the display shows its pixels as they are.
  frame->width = state->pixel_width;
  frame->height = state->pixel_height;
  frame->pixels = PresentablePixels(*state);
  frame->constant_alpha = state->constant_alpha;
  frame->per_pixel_alpha = state->per_pixel_alpha;
  frame->count = state->presented;
  return true;
}

bool GetWindowManagerRequests(HWND window, WindowManagerRequests* requests) {
  std::shared_ptr<WindowState> state = FindWindowState(window);
  if (!state || !requests)
    return false;
  std::lock_guard<std::mutex> hold(state->lock);
  auto* headless = dynamic_cast<HeadlessBackEnd*>(state->back_end.get());
  // Unlike GetPresentedFrame, there is no fallback: a window with another back end keeps no such
  // record.
  if (!headless)
    return false;
  *requests = headless->requests();
  return true;
}

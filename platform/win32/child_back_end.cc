/*
 * Shows child windows by merging their pixels into the parent's pixel buffer. Presenting a child
 * shifts its dirty rectangle into the parent's coordinates and presents the parent instead.
 * OverlayChildWindows then goes down the tree, completes each visible child with its own children
 * and copies it over the parent. Hiding or moving a child invalidates the area it leaves, and
 * cursor, grab and activation requests go to the top-level window's back end.
 */
#include "platform/win32/child_back_end.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/win32/child_windows.h"
#include "platform/win32/window_state_access.h"
#include "platform/win32/window_update_api.h"

namespace {

RECT Offset(const RECT& rect, const RECT& by) {
  return RECT{rect.left + by.left, rect.top + by.top, rect.right + by.left, rect.bottom + by.top};
}

// A copy of a child's pixels and place, so that the child's lock is already released when the
// parent's is taken.
struct ChildPixels {
  std::vector<uint32_t> pixels;
  int width = 0;
  int height = 0;
  RECT rect = {0, 0, 0, 0};
};

ChildPixels PixelsOf(WindowState& child) {
  std::lock_guard<std::mutex> hold(child.lock);
  return ChildPixels{child.pixels, child.pixel_width, child.pixel_height, child.rect};
}

// Copies what of the child lies inside the parent's pixels, a clipped row at a time. The caller
// holds the parent's lock.
void CopyOver(WindowState& parent, const ChildPixels& child) {
  // Clipping is done in 64 bits, so rect plus size cannot overflow. A child 50 wide at left -10 in
  // a parent 30 wide gives left 0, right 30, first_column 10 and row_length 30.
  int64_t left = std::max<int64_t>(0, child.rect.left);
  int64_t top = std::max<int64_t>(0, child.rect.top);
  int64_t right = std::min<int64_t>(parent.pixel_width, int64_t{child.rect.left} + child.width);
  int64_t bottom = std::min<int64_t>(parent.pixel_height, int64_t{child.rect.top} + child.height);
  // A child wholly outside the parent stops here; a negative width would become a huge row_length.
  if (right <= left || bottom <= top)
    return;
  int64_t first_column = left - child.rect.left;
  size_t row_length = static_cast<size_t>(right - left);
  for (int64_t y = top; y < bottom; ++y) {
    int64_t row = y - child.rect.top;
    const uint32_t* from = &child.pixels[static_cast<size_t>(row * child.width + first_column)];
    std::copy(from, from + row_length,
              &parent.pixels[static_cast<size_t>(y * parent.pixel_width + left)]);
  }
}

}  // namespace

void ChildBackEnd::SetVisible(bool visible, bool) {
  if (!visible)
    UncoverParent();
}

void ChildBackEnd::SetBounds(const RECT& rect) {
  std::shared_ptr<WindowState> state = FindWindowState(window_);
  // The old rect_ is invalidated before it is replaced, since UncoverParent reads it.
  if (state && state->visible)
    UncoverParent();
  rect_ = rect;
}

void ChildBackEnd::UncoverParent() {
  std::shared_ptr<WindowState> state = FindWindowState(window_);
  if (state && state->parent)
    InvalidateRect(state->parent, &rect_, TRUE);
}

void ChildBackEnd::Present(const WindowState& state, const RECT& dirty) {
  std::shared_ptr<WindowState> parent = FindWindowState(state.parent);
  if (!parent || !state.visible)
    return;
  // A dirty rectangle of 0,0,10,10 in a child at 20,30 becomes 20,30,30,40 in the parent.
  PresentWindow(*parent, Offset(dirty, state.rect));
}

WindowBackEnd* ChildBackEnd::TopLevelBackEnd() {
  std::shared_ptr<WindowState> top = FindWindowState(TopLevelWindowOf(window_));
  // Null when the walk up ends at this window itself, as forwarding to its own back end would
  // recurse without end.
  return top && top->back_end.get() != this ? top->back_end.get() : nullptr;
}

void ChildBackEnd::ShowCursor(HCURSOR cursor) {
  if (WindowBackEnd* top = TopLevelBackEnd())
    top->ShowCursor(cursor);
}

void ChildBackEnd::SetPointerGrab(bool grab) {
  if (WindowBackEnd* top = TopLevelBackEnd())
    top->SetPointerGrab(grab);
}

void ChildBackEnd::Activate() {
  if (WindowBackEnd* top = TopLevelBackEnd())
    top->Activate();
}

void OverlayChildWindows(WindowState& state) {
  std::vector<HWND> children = state.children;
  for (HWND window : children) {
    std::shared_ptr<WindowState> child = FindWindowState(window);
    if (!child || !child->visible)
      continue;
    // Grandchildren go in first, so the copy taken next already holds them. Later list entries are
    // copied over earlier ones, which makes the last child the topmost.
    OverlayChildWindows(*child);
    ChildPixels pixels = PixelsOf(*child);
    if (pixels.pixels.empty())
      continue;
    std::lock_guard<std::mutex> hold(state.lock);
    if (!FitPixelsToClient(state))
      return;
    CopyOver(state, pixels);
  }
}

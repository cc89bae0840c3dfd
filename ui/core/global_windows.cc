/*
 * Keeps an ordered list of window pointers without owning them; null and repeated windows are
 * ignored on adding, unknown ones on removal.
 */
#include <algorithm>
#include <vector>

#include "ui/core/global_manager.h"

namespace ui {

namespace {

std::vector<Window*>& LiveWindows() {
  static std::vector<Window*> windows;
  return windows;
}

}  // namespace

void GlobalManager::AddWindow(Window* window) {
  std::vector<Window*>& windows = LiveWindows();
  if (!window || std::find(windows.begin(), windows.end(), window) != windows.end())
    return;
  windows.push_back(window);
}

void GlobalManager::RemoveWindow(Window* window) {
  std::vector<Window*>& windows = LiveWindows();
  auto found = std::find(windows.begin(), windows.end(), window);
  if (found != windows.end())
    windows.erase(found);
}

const std::vector<Window*>& GlobalManager::GetWindows() {
  // This is the live list, so adding or removing a window during a loop over it can invalidate the
  // loop's iterators.
  return LiveWindows();
}

}  // namespace ui

// GlobalManager's list of the framework windows that have a handle.

#include <algorithm>
#include <vector>

#include "ui/core/global_manager.h"

namespace ui {

namespace {

std::vector<Window*>& Windows() {
  static std::vector<Window*> windows;
  return windows;
}

}  // namespace

const std::vector<Window*>& GlobalManager::GetWindows() {
  return Windows();
}

void GlobalManager::AddWindow(Window* window) {
  Windows().push_back(window);
}

void GlobalManager::RemoveWindow(Window* window) {
  std::vector<Window*>& windows = Windows();
  windows.erase(std::remove(windows.begin(), windows.end(), window), windows.end());
}

void GlobalManager::RemoveAllWindows() {
  Windows().clear();
}

}  // namespace ui

// GlobalManager's sub-skin boxes and the cache of parsed skins they are built from.

#include <map>
#include <memory>
#include <utility>

#include "ui/core/global_manager.h"
#include "ui/framework/box.h"
#include "ui/framework/window_builder.h"

namespace ui {

namespace {

std::map<std::wstring, std::unique_ptr<WindowBuilder>>& Builders() {
  static std::map<std::wstring, std::unique_ptr<WindowBuilder>> builders;
  return builders;
}

// The cached document of the path builds again; a first build that succeeds joins the cache.
Control* BuildWithCache(const std::wstring& path,
                        const CreateControlCallback& callback,
                        Window* window,
                        Box* user_root) {
  auto& builders = Builders();
  auto cached = builders.find(path);
  if (cached != builders.end()) {
    return cached->second->BuildFromMarkup(callback, window, nullptr, user_root);
  }
  auto builder = std::make_unique<WindowBuilder>();
  Control* built = builder->Create(path, callback, window, nullptr, user_root);
  if (dynamic_cast<Box*>(built)) {
    builders[path] = std::move(builder);
  }
  return built;
}

// A tree whose top is no box cannot be handed out as one.
Box* AsBox(Control* built) {
  auto* box = dynamic_cast<Box*>(built);
  if (!box) {
    delete built;
  }
  return box;
}

}  // namespace

Box* GlobalManager::CreateBox(const std::wstring& path, CreateControlCallback callback) {
  return AsBox(BuildWithCache(path, callback, nullptr, nullptr));
}

void GlobalManager::FillBox(Box* box, const std::wstring& path, CreateControlCallback callback) {
  if (!box) {
    return;
  }
  WindowBuilder builder;
  builder.Create(path, callback, box->GetWindow(), nullptr, box);
}

void GlobalManager::FillBoxWithCache(Box* box,
                                     const std::wstring& path,
                                     CreateControlCallback callback) {
  if (!box) {
    return;
  }
  BuildWithCache(path, callback, box->GetWindow(), box);
}

void GlobalManager::RemoveAllBuilders() {
  Builders().clear();
}

}  // namespace ui

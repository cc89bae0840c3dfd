#pragma once

// Callbacks kept until an event, each removable through the closure AddCallback returns. The id
// of a callback is the low 32 bits of its stored copy's address; a second callback whose id is
// taken is not stored. A removal closure removes only the very copy it was made for, so one that
// outlives its callback never removes a later one that got the same id. Once the list is gone,
// its removal closures do nothing. One thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "base/weak_callback.h"

namespace tov_comp {

using UnregisterCallback = std::function<void()>;

template <typename Callback>
class UnregistedCallbackList : public virtual tbase::SupportWeakCallback {
 public:
  UnregisterCallback AddCallback(const Callback& callback) {
    auto stored = std::make_shared<Callback>(callback);
    int id = static_cast<int>(reinterpret_cast<uintptr_t>(stored.get()) & 0xffffffffu);
    if (!element_.emplace(id, stored).second)
      return [] {};
    std::weak_ptr<Callback> copy = stored;
    return ToWeakCallback([this, id, copy] {
      auto found = element_.find(id);
      if (found != element_.end() && found->second == copy.lock())
        element_.erase(found);
    });
  }

  // Runs every callback once, in no defined order, then forgets them all.
  template <typename... Args>
  void RunAndClear(Args&&... args) {
    std::vector<std::shared_ptr<Callback>> callbacks;
    for (auto& [id, callback] : element_)
      callbacks.push_back(callback);
    element_.clear();
    for (auto& callback : callbacks)
      (*callback)(args...);
  }

  size_t size() const { return element_.size(); }

 private:
  std::unordered_map<int, std::shared_ptr<Callback>> element_;
};

}  // namespace tov_comp

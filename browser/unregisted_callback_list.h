#pragma once

// Callbacks kept until an event, each removable through the closure AddCallback returns. Each
// callback gets an id of its own from a counter that never repeats, so no callback is ever
// turned away and a removal closure that outlives its callback never removes a later one. Once
// the list is gone, its removal closures do nothing. One thread.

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
    uint64_t id = next_id_++;
    element_.emplace(id, std::make_shared<Callback>(callback));
    return ToWeakCallback([this, id] { element_.erase(id); });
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
  std::unordered_map<uint64_t, std::shared_ptr<Callback>> element_;
  uint64_t next_id_ = 0;
};

}  // namespace tov_comp

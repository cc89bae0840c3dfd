#pragma once

// Observers notified in order. An observer removed during a notification is nulled and squeezed
// out once the outermost notification ends.

#include <algorithm>
#include <vector>

namespace tbase {

template <typename Observer>
class ObserverList {
 public:
  void AddObserver(Observer* observer) { observers_.push_back(observer); }

  void RemoveObserver(Observer* observer) {
    auto found = std::find(observers_.begin(), observers_.end(), observer);
    if (found == observers_.end())
      return;
    if (notify_depth_ > 0)
      *found = nullptr;
    else
      observers_.erase(found);
  }

  template <typename Call>
  void Notify(Call call) {
    ++notify_depth_;
    for (size_t i = 0; i < observers_.size(); ++i) {
      if (observers_[i])
        call(observers_[i]);
    }
    --notify_depth_;
    if (notify_depth_ < 1)
      std::erase(observers_, nullptr);
  }

 private:
  int notify_depth_ = 0;
  std::vector<Observer*> observers_;
};

}  // namespace tbase

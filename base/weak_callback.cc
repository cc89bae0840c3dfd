#include "base/weak_callback.h"

namespace tbase {

std::weak_ptr<WeakFlag> SupportWeakCallback::GetWeakFlag() {
  // A control block around a null pointer: only its counts matter.
  if (weak_flag_.use_count() == 0)
    weak_flag_ = std::shared_ptr<WeakFlag>(static_cast<WeakFlag*>(nullptr), [](WeakFlag*) {});
  return weak_flag_;
}

}  // namespace tbase

#pragma once

// Closures bound to the liveness of their owner. An owner derived from SupportWeakCallback hands
// out WeakCallbacks; once the owner is destroyed (or its WeakCallbackFlag cancelled) they do
// nothing. The test is the flag's use count read in place, so a weak closure runs on its owner's
// thread (or on one joined before the owner dies).

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace tbase {

// Never made: only the reference counts of a shared pointer to it are used.
class WeakFlag {};

template <typename T>
class WeakCallback {
 public:
  WeakCallback(const std::weak_ptr<WeakFlag>& weak_flag, const T& callable)
      : weak_flag_(weak_flag), callable_(callable) {}
  WeakCallback(const std::weak_ptr<WeakFlag>& weak_flag, T&& callable)
      : weak_flag_(weak_flag), callable_(std::move(callable)) {}

  // Rebinds the callable into another type, such as std::function, keeping the flag.
  template <typename U>
  WeakCallback(const WeakCallback<U>& other)  // NOLINT: converting on purpose
      : weak_flag_(other.weak_flag()), callable_(other.callable()) {}

  template <typename... Args>
  auto operator()(Args&&... args) -> decltype(std::declval<T&>()(std::forward<Args>(args)...)) {
    using Result = decltype(std::declval<T&>()(std::forward<Args>(args)...));
    if (Expired()) {
      if constexpr (std::is_void_v<Result>)
        return;
      else
        return Result();
    }
    return callable_(std::forward<Args>(args)...);
  }

  template <typename... Args>
  auto operator()(Args&&... args) const
      -> decltype(std::declval<const T&>()(std::forward<Args>(args)...)) {
    using Result = decltype(std::declval<const T&>()(std::forward<Args>(args)...));
    if (Expired()) {
      if constexpr (std::is_void_v<Result>)
        return;
      else
        return Result();
    }
    return callable_(std::forward<Args>(args)...);
  }

  bool Expired() const { return weak_flag_.use_count() == 0; }
  const std::weak_ptr<WeakFlag>& weak_flag() const { return weak_flag_; }
  const T& callable() const { return callable_; }

 private:
  std::weak_ptr<WeakFlag> weak_flag_;
  T callable_;
};

class SupportWeakCallback {
 public:
  SupportWeakCallback() = default;
  // A copy is a new owner: it shares no flag with the original.
  SupportWeakCallback(const SupportWeakCallback&) {}
  SupportWeakCallback& operator=(const SupportWeakCallback&) { return *this; }
  virtual ~SupportWeakCallback() = default;

  std::weak_ptr<WeakFlag> GetWeakFlag();
  // Whether a flag has been handed out and not cancelled since; makes none.
  bool HasLiveFlag() const { return weak_flag_.use_count() != 0; }

  template <typename T>
  WeakCallback<std::decay_t<T>> ToWeakCallback(T&& callable) {
    return WeakCallback<std::decay_t<T>>(GetWeakFlag(), std::forward<T>(callable));
  }

 protected:
  std::shared_ptr<WeakFlag> weak_flag_;
};

// A group of weak closures that its holder can cancel without dying.
class WeakCallbackFlag final : public SupportWeakCallback {
 public:
  void Cancel() { weak_flag_.reset(); }
};

}  // namespace tbase

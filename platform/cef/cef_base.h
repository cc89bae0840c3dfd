#pragma once

// The engine's shared reference-counted base and its smart pointer. Interfaces derive from
// CefBase virtually, so an object with many handler interfaces has one count, which owns it: the
// object is deleted when the last CefRefPtr lets go. Counts are atomic; any thread may hold one.

#include <atomic>
#include <utility>

class CefBase {
 public:
  void AddRef() const { count_.fetch_add(1, std::memory_order_relaxed); }
  // True when this was the last reference (the object is gone then).
  bool Release() const {
    if (count_.fetch_sub(1, std::memory_order_acq_rel) != 1)
      return false;
    delete this;
    return true;
  }

 protected:
  CefBase() = default;
  virtual ~CefBase() = default;

 private:
  mutable std::atomic<int> count_{0};
};

template <typename T>
class CefRefPtr {
 public:
  CefRefPtr() = default;
  CefRefPtr(T* object) : object_(object) {  // NOLINT: implicit, as raw pointers convert
    if (object_)
      object_->AddRef();
  }
  CefRefPtr(const CefRefPtr& other) : CefRefPtr(other.object_) {}
  template <typename U>
  CefRefPtr(const CefRefPtr<U>& other) : CefRefPtr(other.get()) {}  // NOLINT
  CefRefPtr(CefRefPtr&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  ~CefRefPtr() {
    if (object_)
      object_->Release();
  }
  CefRefPtr& operator=(CefRefPtr other) noexcept {
    std::swap(object_, other.object_);
    return *this;
  }

  T* get() const { return object_; }
  T* operator->() const { return object_; }
  T& operator*() const { return *object_; }
  explicit operator bool() const { return object_ != nullptr; }
  bool operator==(const CefRefPtr& other) const { return object_ == other.object_; }

 private:
  T* object_ = nullptr;
};

#pragma once

#include <memory>

namespace quenvale {

// Lets the UI event system keep a pointer to a component from one frame to the next and notice when that
// component has been destroyed in between. Each object (and each copy) has a token of its own.
class Trackable {
 public:
  Trackable() = default;
  Trackable(const Trackable&) {}
  Trackable& operator=(const Trackable&) { return *this; }
  virtual ~Trackable() = default;

  std::weak_ptr<const void> lifeToken() const { return token_; }

 private:
  std::shared_ptr<const char> token_ = std::make_shared<const char>('\0');
};

// A pointer to a Trackable T that reads as nullptr once its target is destroyed.
template <class T>
class WeakRef {
 public:
  WeakRef() = default;
  explicit WeakRef(T* target) : target_(target) {
    if (target)
      life_ = target->lifeToken();
  }
  T* get() const { return life_.expired() ? nullptr : target_; }
  explicit operator bool() const { return get() != nullptr; }
  T* operator->() const { return get(); }
  void reset() { *this = WeakRef(); }
  // Points at target (which may be destroyed by now: compares the address only).
  bool refersTo(const T* target) const { return target_ == target && !life_.expired(); }

 private:
  T* target_ = nullptr;
  std::weak_ptr<const void> life_;
};

}  // namespace quenvale

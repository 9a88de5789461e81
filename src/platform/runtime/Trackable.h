#pragma once

#include <memory>

namespace quenvale {

// The one liveness token of the engine: components, game objects, the delayed calls and tasks they own and
// the UI event system's targets all learn through it that something was destroyed. Each object (and each
// copy) has a token of its own, which dies with it.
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
  // Points at target, which is still alive (a destroyed target never matches, even at a reused address).
  bool refersTo(const T* target) const { return target_ == target && !life_.expired(); }

 private:
  T* target_ = nullptr;
  std::weak_ptr<const void> life_;
};

}  // namespace quenvale

#pragma once
// Weak handles: a Ref reads as absent once its object has been destroyed, so a behaviour
// that outlives the ball (the camera, the coins) can never touch a freed object.
#include <memory>

namespace hd {

struct Liveness {};

template <class T> class Ref {
public:
    Ref() = default;
    Ref(T* ptr, const std::shared_ptr<Liveness>& alive) : ptr_(ptr), alive_(alive) {}

    T* get() const { return alive_.expired() ? nullptr : ptr_; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    void reset() {
        ptr_ = nullptr;
        alive_.reset();
    }

private:
    T* ptr_ = nullptr;
    std::weak_ptr<Liveness> alive_;
};

} // namespace hd

#include "world/transform.h"

#include "physics/physics.h"
#include "world/game_object.h"

#include <algorithm>
#include <cmath>

namespace hd {

// The same sums, in the same order, as reading the chain afresh: a cached pose is the very
// pose a walk up the parents would give.
void Transform::recompute() const {
    if (!parent_) {
        worldPosition_ = localPosition_;
        worldRotation_ = localRotation_;
        worldScale_ = localScale_;
        worldVersion_ = version_;
    } else {
        parent_->clean();
        worldScale_ = parent_->worldScale_ * localScale_;
        worldRotation_ = parent_->worldRotation_ * localRotation_;
        worldPosition_ = parent_->worldPosition_ +
                         parent_->worldRotation_ * (parent_->worldScale_ * localPosition_);
        worldVersion_ = version_ + parent_->worldVersion_;
    }
    ++poseStamp_;
    stale_ = false;
}

void Transform::setPosition(vec3 world) {
    if (!parent_) {
        localPosition_ = world;
    } else {
        vec3 s = parent_->lossyScale();
        vec3 local = glm::inverse(parent_->rotation()) * (world - parent_->position());
        localPosition_ = vec3(s.x != 0 ? local.x / s.x : 0, s.y != 0 ? local.y / s.y : 0,
                              s.z != 0 ? local.z / s.z : 0);
    }
    touch();
}

void Transform::setRotation(quat world) {
    localRotation_ = parent_ ? glm::inverse(parent_->rotation()) * world : world;
    localRotation_ = glm::normalize(localRotation_);
    touch();
}

void Transform::setLocalPosition(vec3 p) {
    localPosition_ = p;
    touch();
}

void Transform::setLocalRotation(quat q) {
    localRotation_ = glm::normalize(q);
    touch();
}

void Transform::setLocalScale(vec3 s) {
    localScale_ = s;
    touch();
}

void Transform::translate(vec3 delta, Space space) {
    vec3 worldDelta = space == Space::Self ? rotation() * delta : delta;
    setPosition(position() + worldDelta);
}

void Transform::rotate(vec3 axis, float degrees, Space space) {
    quat r = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
    if (space == Space::Self)
        setLocalRotation(localRotation_ * r);
    else
        setRotation(r * rotation());
}

void Transform::setParent(Transform* parent, bool keepWorld) {
    if (parent == parent_) return;
    vec3 p = position();
    quat q = rotation();
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    }
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    owner_.forgetActive();
    if (keepWorld) {
        setPosition(p);
        setRotation(q);
    }
    touch();
}

void Transform::queueBodySync() {
    if (RigidBody* rb = owner_.body()) rb->placementMoved();
}

unsigned Transform::followBody(vec2 at, float angle, bool keepRotation) {
    vec3 old = position();
    quat q = keepRotation ? rotation() : rotationZ(angle);
    // Same as the public setters but without counting as a code-driven move.
    unsigned keep = version_;
    setPosition(vec3(at.x, at.y, old.z));
    setRotation(q);
    version_ = keep;
    return version();
}

} // namespace hd

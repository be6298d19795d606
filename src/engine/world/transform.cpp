#include "world/transform.h"

#include "physics/physics.h"
#include "world/game_object.h"

#include <algorithm>
#include <cmath>
#include <cstring>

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
    settleTurns();
    localRotation_ = parent_ ? glm::inverse(parent_->rotation()) * world : world;
    localRotation_ = glm::normalize(localRotation_);
    touch();
}

void Transform::setLocalPosition(vec3 p) {
    localPosition_ = p;
    touch();
}

void Transform::setLocalRotation(quat q) {
    settleTurns();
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

quat Transform::turnAbout(vec3 axis, float degrees) {
    return glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
}

void Transform::rotate(vec3 axis, float degrees, Space space) {
    settleTurns();
    quat r = turnAbout(axis, degrees);
    if (space == Space::Self)
        setLocalRotation(localRotation_ * r);
    else
        setRotation(r * rotation());
}

// What a turn changes is counted at once, as a setter would count it: the version that
// physics reads, and the body's place in its queue. Only the pose itself waits. A body the
// turn leaves as it was (a coin's round trigger) is not queued: the step would pass it by.
void Transform::tumble(quat turn) {
    if (!children_.empty()) {
        setLocalRotation(localRotation_ * turn);
        return;
    }
    // Bit for bit: a turn of -0 is not a turn of +0 to the rounding.
    if (waitingTurns_ && std::memcmp(&turn, &waitingTurn_, sizeof turn) != 0) makeTurns();
    waitingTurn_ = turn;
    ++waitingTurns_;
    ++version_;
    if (!stale_) ++worldVersion_;
    if (hasBody_) queueBodyTurn();
    if (watched_) owner_.measureAgain();
}

// The same sum and rounding, turn by turn, as setLocalRotation(localRotation() * turn).
void Transform::makeTurns() const {
    quat q = localRotation_;
    for (uint32_t i = 0; i < waitingTurns_; ++i)
        q = glm::normalize(q * waitingTurn_);
    localRotation_ = q;
    waitingTurns_ = 0;
    // Made at once, not marked: a turn moves nothing a stale mark would have to report. Only
    // the world rotation follows it (the same product recompute() takes): a clean placement
    // has a clean parent, and turns leave the position, the scale and the versions, already
    // counted by tumble(), as they were.
    if (stale_) return;
    worldRotation_ = parent_ ? parent_->worldRotation_ * localRotation_ : localRotation_;
    ++poseStamp_;
}

void Transform::setParent(Transform* parent, bool keepWorld) {
    if (parent == parent_) return;
    if (parent) parent->settleTurns(); // it waits no longer once something hangs below it
    if (parent_) parent_->owner_.measureAgain();
    vec3 p = position();
    quat q = rotation();
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    }
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    owner_.forgetActive();
    owner_.measureAllAgain();
    if (keepWorld) {
        setPosition(p);
        setRotation(q);
    }
    touch();
}

void Transform::noteMoved() {
    owner_.noteMoved();
}

void Transform::queueBodySync() {
    if (RigidBody* rb = owner_.body()) rb->placementMoved();
}

void Transform::queueBodyTurn() {
    if (RigidBody* rb = owner_.body()) rb->placementTurned();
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

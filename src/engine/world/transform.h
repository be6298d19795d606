#pragma once
// Placement of an object: local position and rotation under an optional parent.
#include "base/math.h"
#include "physics/physics.h"

#include <cstdint>
#include <vector>

namespace hd {

class GameObject;

enum class Space { Self, World };

// A body moves the placement through BodyPlacement, and knows it by nothing else.
class Transform final : public BodyPlacement {
public:
    explicit Transform(GameObject& owner) : owner_(owner) {}

    // World pose, read from a cache that a change here or above marks stale.
    vec3 position() const {
        clean();
        return worldPosition_;
    }
    void setPosition(vec3 world);
    quat rotation() const {
        settleTurns();
        clean();
        return worldRotation_;
    }
    void setRotation(quat world);

    vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(vec3 p);
    quat localRotation() const {
        settleTurns();
        return localRotation_;
    }
    void setLocalRotation(quat q);
    vec3 localScale() const { return localScale_; }
    void setLocalScale(vec3 s);
    vec3 lossyScale() const {
        clean();
        return worldScale_;
    }

    // Moves along the object's own axes (Space::Self) or the world's.
    void translate(vec3 delta, Space space = Space::Self);
    // Rotates about an axis given in the object's own frame (Space::Self) or the world's.
    void rotate(vec3 axis, float degrees, Space space = Space::Self);
    // The turn rotate() makes about `axis` by `degrees`.
    static quat turnAbout(vec3 axis, float degrees);
    // rotate(axis, degrees) in the object's own frame, given as turnAbout(axis, degrees).
    // Something turned every frame and read far less often (a coin tumbling out of sight)
    // keeps its turns until its pose is next read and makes them then, one by one in order:
    // the pose read is the very one turning at each call gives. Only a placement with
    // nothing below it waits; one with children turns at once.
    void tumble(quat turn);

    vec3 right() const { return rotation() * vec3(1, 0, 0); }
    vec3 up() const { return rotation() * vec3(0, 1, 0); }

    Transform* parent() const { return parent_; }
    void setParent(Transform* parent, bool keepWorld = true);
    const std::vector<Transform*>& children() const { return children_; }
    GameObject& gameObject() const { return owner_; }

    // Counts every change made through this transform or one of its parents' setters;
    // physics uses it to tell code-driven moves from its own write-backs.
    unsigned version() const {
        clean();
        return worldVersion_;
    }
    // Changes with every move of this placement or one above it, physics' own included.
    uint64_t poseStamp() const {
        settleTurns();
        clean();
        return poseStamp_;
    }

private:
    friend class GameObject;
    vec2 placementPosition() const override {
        vec3 p = position();
        return {p.x, p.y};
    }
    float placementAngle() const override { return angleZ(rotation()); }
    unsigned placementVersion() const override { return version(); }
    unsigned followBody(vec2 at, float angle, bool keepRotation) override;
    void touch() {
        ++version_;
        markStale();
    }
    // A stale placement has only stale ones below it, so marking stops where it finds one.
    void markStale() {
        if (stale_) return;
        stale_ = true;
        if (hasBody_) queueBodySync();
        if (watched_) noteMoved();
        for (Transform* c : children_)
            c->markStale();
    }
    void queueBodySync();
    void queueBodyTurn(); // a turn where it stands
    void noteMoved();
    void settleTurns() const {
        if (waitingTurns_) makeTurns();
    }
    void makeTurns() const;
    void clean() const {
        if (stale_) recompute();
    }
    void recompute() const;

    GameObject& owner_;
    // The world pose as the parent chain gives it, the sum of the versions along the chain,
    // and a count of recomputes (each follows a move here or above): read every frame, so
    // first.
    mutable bool stale_ = true;
    bool hasBody_ = false;
    bool watched_ = false; // a picture's room in the world follows it: moves are reported
    Transform* parent_ = nullptr;
    mutable uint64_t poseStamp_ = 0;
    mutable vec3 worldPosition_{0, 0, 0};
    mutable quat worldRotation_{1, 0, 0, 0};
    mutable vec3 worldScale_{1, 1, 1};
    mutable unsigned worldVersion_ = 0;
    unsigned version_ = 0;
    vec3 localPosition_{0, 0, 0};
    mutable quat localRotation_{1, 0, 0, 0}; // late turns are made by the reader
    vec3 localScale_{1, 1, 1};
    std::vector<Transform*> children_;
    // Turns tumble() keeps for the next read, all of them the same turn.
    mutable uint32_t waitingTurns_ = 0;
    quat waitingTurn_{1, 0, 0, 0};
};

} // namespace hd

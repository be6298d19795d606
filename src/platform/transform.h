#pragma once
// Placement of an object: local position and rotation under an optional parent.
#include "platform/math.h"

#include <cstdint>
#include <vector>

namespace hd {

class GameObject;

enum class Space { Self, World };

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(owner) {}

    vec3 position() const;
    void setPosition(vec3 world);
    quat rotation() const;
    void setRotation(quat world);

    vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(vec3 p);
    quat localRotation() const { return localRotation_; }
    void setLocalRotation(quat q);
    vec3 localScale() const { return localScale_; }
    void setLocalScale(vec3 s);
    vec3 lossyScale() const;

    // Moves along the object's own axes (Space::Self) or the world's.
    void translate(vec3 delta, Space space = Space::Self);
    // Rotates about an axis given in the object's own frame (Space::Self) or the world's.
    void rotate(vec3 axis, float degrees, Space space = Space::Self);

    vec3 right() const { return rotation() * vec3(1, 0, 0); }
    vec3 up() const { return rotation() * vec3(0, 1, 0); }

    Transform* parent() const { return parent_; }
    void setParent(Transform* parent, bool keepWorld = true);
    const std::vector<Transform*>& children() const { return children_; }
    GameObject& gameObject() const { return owner_; }

    // Counts every change made through this transform or one of its parents' setters;
    // physics uses it to tell code-driven moves from its own write-backs.
    unsigned version() const;
    // Changes with every move of this placement or one above it, physics' own included.
    uint64_t poseStamp() const;

private:
    friend class PhysicsWorld;
    void setWorldPoseFromPhysics(vec3 p, quat q);
    void touch() {
        ++version_;
        moved_ = nextMoveStamp();
    }

    GameObject& owner_;
    vec3 localPosition_{0, 0, 0};
    quat localRotation_{1, 0, 0, 0};
    vec3 localScale_{1, 1, 1};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    unsigned version_ = 0;
    uint64_t moved_ = 0; // the stamp of this placement's last change
    static uint64_t nextMoveStamp();
};

} // namespace hd

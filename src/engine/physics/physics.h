#pragma once
// 2D rigid bodies on Box2D. Game code sees only these classes; Box2D stays behind them. A
// body moves a placement it knows only through BodyPlacement, and belongs to an object it
// only hands back.
#include "base/math.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class b2Body;
class b2Fixture;
class b2Joint;
class b2World;

namespace hd {

class GameObject;
class PhysicsWorld;
class RigidBody;

enum class BodyType { Static, Kinematic, Dynamic };

// What a body needs of the placement it moves: where it is, a count of the moves code made to
// it, and a way to take the body's own moves back.
class BodyPlacement {
public:
    // The world position in the plane, and the turn about z in degrees.
    virtual vec2 placementPosition() const = 0;
    virtual float placementAngle() const = 0;
    // Counts the moves code made to the placement or one above it, not the body's own.
    virtual unsigned placementVersion() const = 0;
    // The body has moved to `at` (the depth stays) and, unless keepRotation, turned to
    // `angle` degrees. Not a move by code: returns the version as it stands after, and leaves
    // the placement fresh (read), so that the next move by code reports itself again.
    virtual unsigned followBody(vec2 at, float angle, bool keepRotation) = 0;

protected:
    ~BodyPlacement() = default;
};

struct BodyDef {
    BodyType type = BodyType::Static;
    float gravityScale = 1;
    float linearDamping = 0;
    float angularDamping = 0;
    bool fixedRotation = false;
    bool bullet = false;
    float mass = 0; // > 0 overrides the mass the colliders' density gives
};

struct ColliderDef {
    enum class Shape { Box, Circle };
    Shape shape = Shape::Box;
    vec2 size{1, 1};     // box
    float radius = 0.5f; // circle
    vec2 offset{0, 0};
    float angle = 0; // degrees, box only
    bool trigger = false;
    float friction = 0.2f;
    float restitution = 0;
    float density = 1;
};

class Collider {
public:
    bool enabled() const { return enabled_; }
    // Cheap: no work when the state is unchanged. Switching back on while overlapping
    // something reports a new contact begin, as a new touch would.
    void setEnabled(bool on);
    bool isTrigger() const;
    // Its shape, size and surface as it was made.
    const ColliderDef& shape() const { return def_; }
    // Turns a solid collider into a trigger area or back, from any hook outside the world
    // step; no work when unchanged. A touch already going on raises no new begin event.
    void setTrigger(bool on);
    GameObject& gameObject() const;
    RigidBody& body() const { return body_; }

private:
    friend class RigidBody;
    friend class PhysicsWorld;
    Collider(RigidBody& body, const ColliderDef& def) : body_(body), def_(def) {}
    RigidBody& body_;
    ColliderDef def_;
    b2Fixture* fixture_ = nullptr; // null while switched off
    bool enabled_ = true;
};

struct HingeDef {
    vec2 anchor{0, 0};               // in the object's own frame
    RigidBody* connected = nullptr;  // null: hinged to the world
    std::optional<vec2> limits;      // lower, upper, degrees
    std::optional<float> motorSpeed; // degrees per second
    float maxMotorTorque = 0;
};

class RevoluteJoint {
public:
    float angle() const; // degrees
    float speed() const; // degrees per second
    void setMotorSpeed(float degreesPerSecond);
    bool valid() const { return joint_ != nullptr; }

private:
    friend class PhysicsWorld;
    friend class RigidBody;
    b2Joint* joint_ = nullptr;
};

class RigidBody {
public:
    ~RigidBody();
    GameObject& gameObject() const { return *owner_; }
    // The placement (or one above it) changed: the next step looks at it.
    void placementMoved();
    // The placement only turned where it stands: a body that fills the same space at any
    // angle and that Box2D never moves has nothing to catch up on.
    void placementTurned() {
        if (!turnsIgnored_) placementMoved();
    }
    BodyType type() const;
    void setType(BodyType type);

    void addForce(vec2 force); // continuous force, applied over the next step
    void addImpulse(vec2 impulse);
    void addTorque(float torque);
    vec2 velocity() const;
    void setVelocity(vec2 v);
    float angularVelocity() const; // degrees per second
    void setAngularVelocity(float degreesPerSecond);
    void setGravityScale(float s);
    float gravityScale() const;
    float linearDamping() const;
    float mass() const;

    Collider& addCollider(const ColliderDef& def);
    const std::vector<std::unique_ptr<Collider>>& colliders() const { return colliders_; }
    Collider* collider(size_t i = 0) const {
        return i < colliders_.size() ? colliders_[i].get() : nullptr;
    }

    RevoluteJoint& addHinge(const HingeDef& def);
    RevoluteJoint* hinge() const { return hinge_.get(); }

private:
    friend class PhysicsWorld;
    friend class Collider;
    RigidBody(PhysicsWorld& world, BodyPlacement& placement, GameObject* owner, b2Body* body)
        : world_(world), placement_(placement), owner_(owner), body_(body) {}
    void applyMass();
    b2Fixture* makeFixture(Collider& c);
    // After its fixtures or its type changed: whether turns alone can be left out.
    void noteShape();
    PhysicsWorld& world_;
    BodyPlacement& placement_;
    GameObject* owner_; // only handed back
    b2Body* body_;
    float massOverride_ = 0;
    unsigned syncedVersion_ = ~0u;
    uint64_t order_ = 0;  // creation order: Box2D lists the newest body first
    bool queued_ = false; // waiting in the world's list of bodies whose placement changed
    // Static, and every fixture a circle about its centre: a turn moves nothing in Box2D, and
    // nothing reads a static body's angle back, so it may lag behind.
    bool turnsIgnored_ = false;
    std::vector<std::unique_ptr<Collider>> colliders_;
    std::unique_ptr<RevoluteJoint> hinge_;
};

// One begin event from the last step: a touch between two solid colliders, or a collider
// entering a trigger area.
struct ContactEvent {
    Collider* a;
    Collider* b;
    bool trigger;
};

class PhysicsWorld {
public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    void setGravity(vec2 g);
    vec2 gravity() const;

    // A body at the placement, for its object to keep (a body made on its own has none);
    // `enabled` says whether the object is in the world now (shown and not destroyed).
    std::unique_ptr<RigidBody> createBody(BodyPlacement& placement, GameObject* owner,
                                          const BodyDef& def, bool enabled);
    void setBodyEnabled(RigidBody& body, bool on);

    // Moves code-driven placements into Box2D, steps, writes bodies back to placements
    // and returns the begin events of the step, collected outside Box2D's callback.
    std::vector<ContactEvent> step(float dt);
    // Benchmarks time Box2D's share of the steps the game takes: with timing on, each step
    // adds the time it spent in Box2D (moving the bodies code moved, then the world step).
    void setTiming(bool on) { timing_ = on; }
    // That time since the last call, in seconds.
    double takeTimedSeconds();

    int bodyCount() const;

private:
    friend class RigidBody;
    friend class Collider;
    struct Listener;
    void syncToBodies();
    void syncFromBodies();
    void keepMoving(RigidBody& body, bool moving);
    std::vector<RigidBody*> queued_;
    // The bodies Box2D moves (kinematic and dynamic), oldest first: the only ones whose
    // placements a step has to write back. A shaft holds hundreds of static bodies and a
    // handful of these.
    std::vector<RigidBody*> moving_;
    struct Move {
        RigidBody* body;
        vec2 position;
        float angle;
    };
    std::vector<Move> moves_;
    uint64_t nextOrder_ = 0;
    std::unique_ptr<b2World> world_;
    std::unique_ptr<Listener> listener_;
    b2Body* ground_ = nullptr;
    std::vector<ContactEvent> pending_;
    bool timing_ = false;
    double timedSeconds_ = 0;
};

inline void RigidBody::placementMoved() {
    if (queued_) return;
    queued_ = true;
    world_.queued_.push_back(this);
}

} // namespace hd

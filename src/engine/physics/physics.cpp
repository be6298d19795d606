#include "physics/physics.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace hd {
namespace {

b2BodyType toB2(BodyType t) {
    switch (t) {
    case BodyType::Dynamic:
        return b2_dynamicBody;
    case BodyType::Kinematic:
        return b2_kinematicBody;
    default:
        return b2_staticBody;
    }
}

Collider* colliderOf(b2Fixture* f) {
    return reinterpret_cast<Collider*>(f->GetUserData().pointer);
}

// A body whose every fixture is a circle about its centre fills the same space at any angle.
bool roundAboutItsCentre(const b2Body* b) {
    for (const b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
        if (f->GetType() != b2Shape::e_circle) return false;
        const b2Vec2& c = static_cast<const b2CircleShape*>(f->GetShape())->m_p;
        if (c.x != 0 || c.y != 0) return false;
    }
    return true;
}

} // namespace

// Box2D locks the world inside its callbacks, so begin events are only queued here and
// handed to the game after Step returns.
struct PhysicsWorld::Listener : b2ContactListener, b2DestructionListener {
    std::vector<ContactEvent>* out = nullptr;
    void BeginContact(b2Contact* c) override {
        Collider* a = colliderOf(c->GetFixtureA());
        Collider* b = colliderOf(c->GetFixtureB());
        if (!a || !b) return;
        bool trigger = c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor();
        out->push_back({a, b, trigger});
    }
    void SayGoodbye(b2Joint* joint) override {
        if (auto* j = reinterpret_cast<RevoluteJoint*>(joint->GetUserData().pointer))
            j->joint_ = nullptr;
    }
    void SayGoodbye(b2Fixture*) override {}
};

// ---- Collider ----

void Collider::setEnabled(bool on) {
    if (on == enabled_) return;
    enabled_ = on;
    // Off means no fixture at all: a switch off and on again, even with no step between,
    // gives a fresh fixture whose touches all begin anew.
    if (on) {
        fixture_ = body_.makeFixture(*this);
    } else {
        body_.body_->DestroyFixture(fixture_);
        fixture_ = nullptr;
        body_.applyMass();
        body_.noteShape();
    }
}

bool Collider::isTrigger() const {
    return def_.trigger;
}

void Collider::setTrigger(bool on) {
    if (on == def_.trigger) return;
    def_.trigger = on; // a collider switched off gets its next fixture with the new flag
    if (!fixture_) return;
    fixture_->SetSensor(on);
    // Refiltering has Box2D look at this fixture's contacts again in the next step, which
    // then respond as the new flag says.
    fixture_->Refilter();
}
GameObject& Collider::gameObject() const {
    return body_.gameObject();
}

// ---- RevoluteJoint ----

float RevoluteJoint::angle() const {
    return joint_ ? glm::degrees(static_cast<b2RevoluteJoint*>(joint_)->GetJointAngle()) : 0.f;
}
float RevoluteJoint::speed() const {
    return joint_ ? glm::degrees(static_cast<b2RevoluteJoint*>(joint_)->GetJointSpeed()) : 0.f;
}
void RevoluteJoint::setMotorSpeed(float dps) {
    if (joint_) static_cast<b2RevoluteJoint*>(joint_)->SetMotorSpeed(glm::radians(dps));
}

// ---- RigidBody ----

RigidBody::~RigidBody() {
    if (queued_) std::erase(world_.queued_, this);
    if (body_->GetType() != b2_staticBody) world_.keepMoving(*this, false);
    b2World* w = world_.world_.get();
    if (hinge_ && hinge_->joint_) {
        w->DestroyJoint(hinge_->joint_);
        hinge_->joint_ = nullptr;
    }
    w->DestroyBody(body_);
}

BodyType RigidBody::type() const {
    switch (body_->GetType()) {
    case b2_dynamicBody:
        return BodyType::Dynamic;
    case b2_kinematicBody:
        return BodyType::Kinematic;
    default:
        return BodyType::Static;
    }
}
void RigidBody::setType(BodyType t) {
    if (type() == t) return;
    bool wasMoving = body_->GetType() != b2_staticBody;
    body_->SetType(toB2(t));
    bool moving = t != BodyType::Static;
    if (moving != wasMoving) world_.keepMoving(*this, moving);
    noteShape();
}

void RigidBody::noteShape() {
    turnsIgnored_ = body_->GetType() == b2_staticBody && roundAboutItsCentre(body_);
}

void RigidBody::addForce(vec2 f) {
    body_->ApplyForceToCenter({f.x, f.y}, true);
}
void RigidBody::addImpulse(vec2 i) {
    body_->ApplyLinearImpulseToCenter({i.x, i.y}, true);
}
void RigidBody::addTorque(float t) {
    body_->ApplyTorque(t, true);
}
vec2 RigidBody::velocity() const {
    b2Vec2 v = body_->GetLinearVelocity();
    return {v.x, v.y};
}
void RigidBody::setVelocity(vec2 v) {
    body_->SetLinearVelocity({v.x, v.y});
}
float RigidBody::angularVelocity() const {
    return glm::degrees(body_->GetAngularVelocity());
}
void RigidBody::setAngularVelocity(float dps) {
    body_->SetAngularVelocity(glm::radians(dps));
}
void RigidBody::setGravityScale(float s) {
    body_->SetGravityScale(s);
}
float RigidBody::gravityScale() const {
    return body_->GetGravityScale();
}
float RigidBody::linearDamping() const {
    return body_->GetLinearDamping();
}
float RigidBody::mass() const {
    return body_->GetMass();
}

Collider& RigidBody::addCollider(const ColliderDef& def) {
    colliders_.push_back(std::unique_ptr<Collider>(new Collider(*this, def)));
    Collider& c = *colliders_.back();
    c.fixture_ = makeFixture(c);
    return c;
}

b2Fixture* RigidBody::makeFixture(Collider& c) {
    const ColliderDef& def = c.def_;
    b2PolygonShape box;
    b2CircleShape circle;
    b2FixtureDef fd;
    if (def.shape == ColliderDef::Shape::Circle) {
        circle.m_radius = def.radius;
        circle.m_p.Set(def.offset.x, def.offset.y);
        fd.shape = &circle;
    } else {
        box.SetAsBox(def.size.x * 0.5f, def.size.y * 0.5f, {def.offset.x, def.offset.y},
                     glm::radians(def.angle));
        fd.shape = &box;
    }
    fd.isSensor = def.trigger;
    fd.friction = def.friction;
    fd.restitution = def.restitution;
    fd.density = def.density;
    fd.userData.pointer = reinterpret_cast<uintptr_t>(&c);
    b2Fixture* fixture = body_->CreateFixture(&fd);
    applyMass();
    noteShape();
    return fixture;
}

void RigidBody::applyMass() {
    if (massOverride_ <= 0 || body_->GetType() != b2_dynamicBody) return;
    b2MassData md;
    body_->GetMassData(&md);
    float scale = md.mass > 0 ? massOverride_ / md.mass : 1;
    md.mass = massOverride_;
    md.I *= scale;
    body_->SetMassData(&md);
}

RevoluteJoint& RigidBody::addHinge(const HingeDef& def) {
    b2World* w = world_.world_.get();
    if (hinge_ && hinge_->joint_) w->DestroyJoint(hinge_->joint_);
    hinge_ = std::make_unique<RevoluteJoint>();
    b2Body* other = world_.ground_;
    if (def.connected) other = def.connected->body_;
    b2RevoluteJointDef jd;
    b2Vec2 anchor = body_->GetWorldPoint({def.anchor.x, def.anchor.y});
    jd.Initialize(other, body_, anchor);
    if (def.limits) {
        jd.enableLimit = true;
        jd.lowerAngle = glm::radians(def.limits->x);
        jd.upperAngle = glm::radians(def.limits->y);
    }
    if (def.motorSpeed) {
        jd.enableMotor = true;
        jd.motorSpeed = glm::radians(*def.motorSpeed);
        jd.maxMotorTorque = def.maxMotorTorque;
    }
    jd.userData.pointer = reinterpret_cast<uintptr_t>(hinge_.get());
    hinge_->joint_ = w->CreateJoint(&jd);
    return *hinge_;
}

// ---- PhysicsWorld ----

PhysicsWorld::PhysicsWorld()
    : world_(std::make_unique<b2World>(b2Vec2(0, -9.81f))),
      listener_(std::make_unique<Listener>()) {
    listener_->out = &pending_;
    world_->SetContactListener(listener_.get());
    world_->SetDestructionListener(listener_.get());
    // The ball, missiles and anything a trigger must see may never sleep: sleeping bodies
    // stop reporting to sensors.
    world_->SetAllowSleeping(false);
    b2BodyDef gd;
    ground_ = world_->CreateBody(&gd);
}

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::setGravity(vec2 g) {
    world_->SetGravity({g.x, g.y});
}
vec2 PhysicsWorld::gravity() const {
    b2Vec2 g = world_->GetGravity();
    return {g.x, g.y};
}

std::unique_ptr<RigidBody> PhysicsWorld::createBody(BodyPlacement& placement, GameObject* owner,
                                                    const BodyDef& def, bool enabled) {
    b2BodyDef bd;
    bd.type = toB2(def.type);
    vec2 p = placement.placementPosition();
    bd.position.Set(p.x, p.y);
    bd.angle = glm::radians(placement.placementAngle());
    bd.gravityScale = def.gravityScale;
    bd.linearDamping = def.linearDamping;
    bd.angularDamping = def.angularDamping;
    bd.fixedRotation = def.fixedRotation;
    bd.bullet = def.bullet;
    bd.enabled = enabled;
    b2Body* b = world_->CreateBody(&bd);
    std::unique_ptr<RigidBody> rb(new RigidBody(*this, placement, owner, b));
    rb->massOverride_ = def.mass;
    rb->order_ = nextOrder_++;
    rb->syncedVersion_ = placement.placementVersion(); // leaves the placement fresh
    b->GetUserData().pointer = reinterpret_cast<uintptr_t>(rb.get());
    if (def.type != BodyType::Static) moving_.push_back(rb.get());
    rb->noteShape();
    return rb;
}

void PhysicsWorld::keepMoving(RigidBody& body, bool moving) {
    auto at =
        std::lower_bound(moving_.begin(), moving_.end(), body.order_,
                         [](const RigidBody* b, uint64_t order) { return b->order_ < order; });
    bool there = at != moving_.end() && *at == &body;
    if (moving && !there) moving_.insert(at, &body);
    if (!moving && there) moving_.erase(at);
}

void PhysicsWorld::setBodyEnabled(RigidBody& body, bool on) {
    if (body.body_->IsEnabled() == on) return;
    if (on) {
        // Code may have moved the object while it was hidden (a revive does).
        BodyPlacement& t = body.placement_;
        vec2 p = t.placementPosition();
        body.body_->SetTransform({p.x, p.y}, glm::radians(t.placementAngle()));
        body.syncedVersion_ = t.placementVersion();
    }
    body.body_->SetEnabled(on);
}

// Only bodies whose placement went stale since the last step can have been moved by code.
// Those Box2D must move are moved in its own list order, as a walk of every body would, so
// the broad phase sees its moves in the same order.
void PhysicsWorld::syncToBodies() {
    if (queued_.empty()) return;
    std::vector<RigidBody*> due;
    due.swap(queued_);
    moves_.clear();
    for (RigidBody* rb : due) {
        rb->queued_ = false;
        b2Body* b = rb->body_;
        // A hidden body is placed afresh when it is shown again.
        if (!b->IsEnabled()) continue;
        BodyPlacement& t = rb->placement_;
        unsigned v = t.placementVersion();
        if (v == rb->syncedVersion_) continue;
        rb->syncedVersion_ = v;
        vec2 p = t.placementPosition();
        if (!rb->turnsIgnored_) {
            moves_.push_back({rb, p, glm::radians(t.placementAngle())});
            continue;
        }
        // A static body of circles about its centre fills the same space at any angle, and
        // nothing reads a static body's angle back, so its angle may lag behind: a tumbling
        // coin that stays put is not moved at all (moving its proxy in Box2D for nothing was
        // most of what a shaft full of coins cost), and a walking spike man or a swinging
        // saw is moved at the angle it has, its turn never worked out for it.
        if (b->GetPosition() == b2Vec2(p.x, p.y)) continue;
        moves_.push_back({rb, p, b->GetAngle()});
    }
    std::sort(moves_.begin(), moves_.end(),
              [](const Move& x, const Move& y) { return x.body->order_ > y.body->order_; });
    for (const Move& m : moves_)
        m.body->body_->SetTransform({m.position.x, m.position.y}, m.angle);
    due.clear();
    if (queued_.empty()) queued_.swap(due); // keeps the capacity
}

// Newest first, as Box2D lists its bodies.
void PhysicsWorld::syncFromBodies() {
    for (auto it = moving_.rbegin(); it != moving_.rend(); ++it) {
        RigidBody* rb = *it;
        b2Body* b = rb->body_;
        if (!b->IsEnabled()) continue;
        b2Vec2 p = b->GetPosition();
        bool keepRotation = b->IsFixedRotation();
        float angle = keepRotation ? 0.f : glm::degrees(b->GetAngle());
        // Its own move back is no move by code: it must not queue the body for the next step
        // to look at for nothing. The placement is left fresh, so a move by code after this
        // queues the body as ever.
        bool queued = rb->queued_;
        rb->queued_ = true;
        rb->syncedVersion_ = rb->placement_.followBody({p.x, p.y}, angle, keepRotation);
        rb->queued_ = queued;
    }
}

std::vector<ContactEvent> PhysicsWorld::step(float dt) {
    std::chrono::steady_clock::time_point start;
    if (timing_) start = std::chrono::steady_clock::now();
    syncToBodies();
    pending_.clear();
    world_->Step(dt, 8, 3);
    if (timing_)
        timedSeconds_ +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    syncFromBodies();
    std::vector<ContactEvent> out;
    out.swap(pending_);
    return out;
}

double PhysicsWorld::takeTimedSeconds() {
    double s = timedSeconds_;
    timedSeconds_ = 0;
    return s;
}

int PhysicsWorld::bodyCount() const {
    return world_->GetBodyCount() - 1;
}

} // namespace hd

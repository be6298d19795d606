// Bodies on placements of their own, with no objects around them: what a body reads of its
// placement, and what it writes back.
#include "physics/physics.h"

#include <gtest/gtest.h>

namespace hd {
namespace {

// A placement as plain numbers: moves by code count in `version`, the body's own do not.
struct Placement final : BodyPlacement {
    vec2 at{0, 0};
    float angle = 0;
    unsigned version = 0;
    int followed = 0;
    vec2 placementPosition() const override { return at; }
    float placementAngle() const override { return angle; }
    unsigned placementVersion() const override { return version; }
    unsigned followBody(vec2 p, float a, bool keepRotation) override {
        at = p;
        if (!keepRotation) angle = a;
        ++followed;
        return version;
    }
    void moveTo(vec2 p, RigidBody& body) {
        at = p;
        ++version;
        body.placementMoved();
    }
    void turnTo(float degrees, RigidBody& body) {
        angle = degrees;
        ++version;
        body.placementTurned();
    }
};

constexpr float kStep = 0.02f;

std::unique_ptr<RigidBody> ball(PhysicsWorld& world, Placement& p, BodyType type,
                                bool enabled = true) {
    auto body = world.createBody(p, nullptr, BodyDef{.type = type}, enabled);
    ColliderDef round;
    round.shape = ColliderDef::Shape::Circle;
    body->addCollider(round);
    return body;
}

TEST(Physics, ABodyTakesCodeMovesOfItsPlacementAndWritesItsOwnBack) {
    PhysicsWorld world;
    Placement p;
    p.at = {0, 10};
    auto body = ball(world, p, BodyType::Dynamic);
    world.step(kStep);
    EXPECT_EQ(p.followed, 1);
    EXPECT_LT(p.at.y, 10) << "falls";
    p.moveTo({5, 20}, *body);
    world.step(kStep);
    EXPECT_FLOAT_EQ(p.at.x, 5);
    EXPECT_NEAR(p.at.y, 20, 0.05f);
    // A change the version does not count is the body's own: the body stays where it is.
    p.at = {100, 100};
    body->placementMoved();
    world.step(kStep);
    EXPECT_FLOAT_EQ(p.at.x, 5);
    EXPECT_NEAR(p.at.y, 20, 0.1f);
}

TEST(Physics, StaticAndHiddenBodiesWriteNothingBackAndAShownOneStartsFromItsPlacement) {
    PhysicsWorld world;
    Placement still, hidden;
    still.at = {-3, 0};
    hidden.at = {3, 0};
    auto wall = ball(world, still, BodyType::Static);
    auto later = ball(world, hidden, BodyType::Dynamic, false);
    world.step(kStep);
    EXPECT_EQ(still.followed, 0);
    EXPECT_EQ(hidden.followed, 0);
    hidden.moveTo({3, 8}, *later);
    world.step(kStep);
    EXPECT_EQ(hidden.followed, 0) << "a hidden body neither moves nor is moved";
    world.setBodyEnabled(*later, true);
    world.step(kStep);
    EXPECT_EQ(hidden.followed, 1);
    EXPECT_FLOAT_EQ(hidden.at.x, 3);
    EXPECT_NEAR(hidden.at.y, 8, 0.05f);
    EXPECT_EQ(world.bodyCount(), 2);
}

// A step writes back only the bodies Box2D moves: a switch of type decides it from then on,
// and a destroyed one is forgotten.
TEST(Physics, ATypeSwitchDecidesWhetherABodyIsWrittenBack) {
    PhysicsWorld world;
    Placement a, b, c;
    auto nowDynamic = ball(world, a, BodyType::Static);
    auto nowStatic = ball(world, b, BodyType::Dynamic);
    auto gone = ball(world, c, BodyType::Kinematic);
    nowDynamic->setType(BodyType::Dynamic);
    nowStatic->setType(BodyType::Static);
    gone.reset();
    world.step(kStep);
    EXPECT_EQ(a.followed, 1);
    EXPECT_LT(a.at.y, 0) << "falls once dynamic";
    EXPECT_EQ(b.followed, 0);
    nowDynamic->setType(BodyType::Kinematic);
    world.step(kStep);
    EXPECT_EQ(a.followed, 2) << "a kinematic body is written back too";
    EXPECT_EQ(world.bodyCount(), 2);
}

// Whether a ball dropped from `from` touches the collider of `body` within a second.
bool dropTouches(PhysicsWorld& world, vec2 from, const RigidBody& body) {
    Placement p;
    p.at = from;
    auto dropped = ball(world, p, BodyType::Dynamic);
    for (int i = 0; i < 50; ++i)
        for (const ContactEvent& e : world.step(kStep))
            if (&e.a->body() == &body || &e.b->body() == &body) return true;
    return false;
}

// A turn alone is left out only where it changes nothing Box2D sees: a static body of circles
// about its centre. A static bar lying across the ball's path, stood on end, lets it by; a
// round area turned many times and then moved is met where it was moved to.
TEST(Physics, ATurnReachesBox2DWhereverItChangesWhatTheBodyFills) {
    {
        PhysicsWorld world;
        Placement p;
        auto bar = world.createBody(p, nullptr, BodyDef{}, true);
        bar->addCollider(ColliderDef{.size = {4, 0.2f}});
        p.turnTo(90, *bar);
        EXPECT_FALSE(dropTouches(world, {1.5f, 1}, *bar)) << "the bar stands on end";
    }
    {
        PhysicsWorld world;
        Placement p;
        auto area = world.createBody(p, nullptr, BodyDef{}, true);
        area->addCollider(ColliderDef{.shape = ColliderDef::Shape::Circle, .trigger = true});
        for (int i = 1; i <= 5; ++i) {
            p.turnTo(30.f * i, *area);
            world.step(kStep);
        }
        p.moveTo({3, 0}, *area);
        EXPECT_TRUE(dropTouches(world, {3, 2}, *area)) << "the area moved after its turns";
    }
}

} // namespace
} // namespace hd

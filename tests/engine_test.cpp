// The engine rules the game leans on: frame order, scaled time and fixed steps, contact
// hooks after the step, weak handles, routines, scenes and data loading.
#include "media/image.h"
#include "test_support.h"
#include "world/app.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <set>
#include <thread>

namespace hd {
namespace {

using test::kFrame;

// Checks the engine through what its hooks report: Recorder's hooks call note(), which appends to
// the vector this pointer names, and the tests compare that vector as a whole list, by count() or
// by indexOf(). Engine::SetUp points it at the fixture's own log. TearDown frees the app first and
// clears the pointer after, so a hook that runs while the app goes down still has a live vector to
// write to. Tests usually clear the log just before the frames they measure.
std::vector<std::string>* gLog = nullptr;
// With no log attached the entry is dropped, so a Recorder does not depend on the fixture being
// set up.
void note(const std::string& s) {
    if (gLog) gLog->push_back(s);
}

// Records every hook it gets, with its object's name.
class Recorder : public Behaviour {
public:
    // Empty means the object's own name is used. Two of the DataErrors cases lean on this binding:
    // they misspell the field as "lable" or give it a number.
    std::string label;
    void fields(FieldBinder& f) override { f("label", label); }
    // Worked out at each call and not stored, so a rename in the middle of a test shows in the
    // entries that follow: after setName("Faller") a box logs as "Faller.trigger:Zone".
    std::string who() const { return label.empty() ? gameObject().name() : label; }
    void onCreate() override {
        note(who() + ".create");
        // The callback captures this, so the subscription is tied to the object's liveness token,
        // and a destroyed owner is no longer called. Subscribing in onCreate is early enough for
        // an object to hear the load of the very scene that made it, which the scene test checks
        // with "B.loaded:second".
        app().sceneLoaded.subscribe([this](const std::string& s) { note(who() + ".loaded:" + s); },
                                    gameObject().liveness());
    }
    void onFirstFrame() override { note(who() + ".first"); }
    void onFrame() override { note(who() + ".frame"); }
    void onPhysicsStep() override { note(who() + ".step"); }
    void onContactBegin(GameObject& o) override { note(who() + ".contact:" + o.name()); }
    void onTriggerEnter(GameObject& o) override { note(who() + ".trigger:" + o.name()); }
    void onBecameVisible() override { note(who() + ".visible"); }
    void onBecameInvisible() override { note(who() + ".invisible"); }
    void onDestroy() override { note(who() + ".destroy"); }
    void handlers(HandlerBinder& h) override {
        // The frame number is part of the entry, so a test can check the frame the handler ran in
        // as well as the fact that it ran.
        h("Ping", [this] { note(who() + ".ping@" + std::to_string(app().frameCount())); });
    }
};

// Names a template in a field, as the game's spawners do.
class Spawner : public Behaviour {
public:
    TemplateRef what;
    // Binding the reference as a field lets scene data name a template here, and lets the scene
    // load try that template out before anything is spawned from it.
    void fields(FieldBinder& f) override { f("what", what); }
};

// Gives each test a new App over its own temporary assets folder. The app is declared last, so it
// would also be destroyed before the assets and the log it depends on.
struct Engine : ::testing::Test {
    test::TempAssets assets;
    std::vector<std::string> log;
    std::unique_ptr<App> app;

    void SetUp() override {
        gLog = &log;
        // The order of this list gives the scenes their numbers: loadSceneAsync(0) means "first".
        assets.write("scenes/build.json", R"(["first", "second"])");
        assets.write("scenes/first.json",
                     R"({"objects": [{"name": "A", "behaviours": [{"type": "Recorder"}]}]})");
        assets.write("scenes/second.json",
                     R"({"objects": [{"name": "B", "behaviours": [{"type": "Recorder"}]}]})");
        // A dynamic box one unit high, so its lower face is 0.5 below its position. The tests find
        // it by the tag "crate" and by the name "Box" in log entries.
        assets.write("templates/box.json", R"({"name": "Box", "tag": "crate",
            "sprite": {"picture": "dot", "size": [1, 1]},
            "body": {"type": "dynamic"}, "colliders": [{"shape": "box", "size": [1, 1]}],
            "behaviours": [{"type": "Recorder"}]})");
        // One unit thick and with no body entry. Placed at the origin its top is at y 0.5, so a
        // box resting on it has its centre at 0.5 + 0.5 = 1.0, the height the physics tests
        // expect.
        assets.write("templates/floor.json", R"({"name": "Floor",
            "colliders": [{"shape": "box", "size": [20, 1]}], "behaviours": [{"type": "Recorder"}]})");
        // The same shape as the floor but a trigger, so it reports who enters through
        // onTriggerEnter.
        assets.write("templates/zone.json", R"({"name": "Zone",
            "colliders": [{"shape": "box", "size": [20, 1], "trigger": true}], "behaviours": [{"type": "Recorder"}]})");
        AppConfig cfg;
        cfg.assetsDir = assets.root;
        // When a test calls SetUp again, the new App is built before the assignment frees the old
        // one, so pointers and references into the old app are dead once this line is done.
        app = std::make_unique<App>(cfg);
        // Scene and template data name behaviours by these strings. Registration has to come
        // before a load that uses them, or the load fails as it does for 'Ghost' in DataErrors.
        app->registry().add<Recorder>("Recorder");
        app->registry().add<Spawner>("Spawner");
        // The box template names this picture, and an unknown picture name is a load error, so it
        // must be there before the first box is made.
        app->pictures().add("dot", Image(4, 4));
    }
    void TearDown() override {
        app.reset();
        gLog = nullptr;
    }
    // Returns a pointer because instantiate does. The default rotation is the identity, written
    // with w first.
    GameObject* make(const std::string& templ, vec3 at, quat rot = quat(1, 0, 0, 0)) {
        return app->instantiate(app->assets().templ(templ), at, rot);
    }
    // Adding the behaviour runs its onCreate at once, so the "create" entry is already in the log
    // when this returns. Tests that want only later hooks clear the log afterwards.
    GameObject& plain(const std::string& name) {
        GameObject& o = app->createObject(name);
        app->addBehaviour<Recorder>(o);
        return o;
    }
    // Matches whole entries: "Box.contact:Floor" and "Floor.contact:Box" are counted apart, which
    // is how the tests check both sides of a touch.
    size_t count(const std::string& entry) const {
        return std::count(log.begin(), log.end(), entry);
    }
    // Gives -1 for an entry that is not there, which compares as earlier than any real position. A
    // test that checks order with "less than" must therefore also check that the earlier entry
    // exists.
    long indexOf(const std::string& entry) const {
        auto it = std::find(log.begin(), log.end(), entry);
        return it == log.end() ? -1 : it - log.begin();
    }
};

TEST_F(Engine, FrameOrderOfTheHooks) {
    GameObject& a = plain("A");
    GameObject& b = plain("B");
    EXPECT_EQ(log, (std::vector<std::string>{"A.create", "B.create"}))
        << "onCreate runs inside creation";
    log.clear();
    // B is destroyed before its first frame has come, so it must get neither onFirstFrame nor a
    // step, and its onDestroy waits until A's frame hook is done.
    app->destroy(b);
    // 0.04 s of frame: first frames, two physics steps, then frame hooks, then destruction.
    app->frame(0.04f);
    EXPECT_EQ(log,
              (std::vector<std::string>{"A.first", "A.step", "A.step", "A.frame", "B.destroy"}))
        << "a destroyed object runs no hooks but onDestroy";
    (void)a;
    log.clear();
    // The last frame used up its 0.04 s in two whole steps. This 0.01 s is kept and the next
    // frame's 0.01 s completes it: 0.01 + 0.01 = 0.02, one step. A.first must not come again.
    app->frame(0.01f);
    EXPECT_EQ(log, (std::vector<std::string>{"A.frame"})) << "half a step: none yet";
    log.clear();
    app->frame(0.01f);
    EXPECT_EQ(log, (std::vector<std::string>{"A.step", "A.frame"}));
}

// The input phase comes between the first frames and the steps, every frame (time scale 0
// too), and every onInput runs before any onLateInput, whatever the creation order: what the
// touches decide is taken up in the same frame.
TEST_F(Engine, TheInputPhaseRunsEveryOnInputThenEveryOnLateInputBeforeTheSteps) {
    // Both objects use this one type, so the order in the log can come only from the phases and
    // from creation order. It is added by type in code and so needs no name in the registry.
    struct Reader : Recorder {
        void onInput() override { note(who() + ".input"); }
        void onLateInput() override { note(who() + ".late"); }
    };
    app->addBehaviour<Reader>(app->createObject("Taker"));
    app->addBehaviour<Reader>(app->createObject("Reader"));
    log.clear();
    app->frame(0.02f);
    EXPECT_EQ(log, (std::vector<std::string>{
                       "Taker.first", "Reader.first", "Taker.input", "Reader.input", "Taker.late",
                       "Reader.late", "Taker.step", "Reader.step", "Taker.frame", "Reader.frame"}));
    // With no scaled time passing no step is due, so the expected list loses its step entries and
    // keeps input, late input and frame.
    app->time().setTimeScale(0);
    log.clear();
    app->frame(0.02f);
    EXPECT_EQ(log, (std::vector<std::string>{"Taker.input", "Reader.input", "Taker.late",
                                             "Reader.late", "Taker.frame", "Reader.frame"}));
}

TEST_F(Engine, SomethingCreatedDuringAFrameHasItsFirstFrameAtTheStartOfTheNext) {
    // Creates one object from inside onFrame, when the first-frame and step phases of that frame
    // are already over. The flag stops it from creating another in each later frame. Inside this
    // test the name hides the Spawner declared above.
    struct Spawner : Behaviour {
        void onFrame() override {
            if (!done)
                app().createObject("late"), app().addBehaviour<Recorder>(*app().find("late")),
                    done = true;
        }
        bool done = false;
    };
    GameObject& s = app->createObject("S");
    app->addBehaviour<Spawner>(s);
    app->frame(kFrame);
    EXPECT_EQ(count("late.first"), 0u);
    EXPECT_EQ(count("late.frame"), 0u);
    // A full 0.02 s makes sure a step falls in this frame, so the order first, step, frame can be
    // read from the log.
    app->frame(0.02f);
    // An ASSERT, because a missing entry reads as -1 and would satisfy the "less than" check that
    // follows.
    ASSERT_GE(indexOf("late.first"), 0);
    EXPECT_LT(indexOf("late.first"), indexOf("late.step"));
    EXPECT_LT(indexOf("late.step"), indexOf("late.frame"));
}

// A behaviour that keeps a hook's default leaves that hook's list; those that use it keep
// their creation order through what leaves around them: a quiet neighbour, a freed one, one
// switched off for a while, and one made during the walk.
TEST_F(Engine, EachHookKeepsItsUsersInCreationOrderWhateverLeavesAround) {
    struct Quiet : Behaviour {};
    // Sits between B and C in creation order, so D is created while the walk over onFrame is
    // between those two. D.create therefore appears between B.frame and C.frame, and D gets no
    // frame hook until the next frame.
    struct Maker : Behaviour {
        bool made = false;
        void onFrame() override {
            if (made) return;
            made = true;
            app().addBehaviour<Recorder>(app().createObject("D"));
        }
    };
    GameObject& a = plain("A");
    app->addBehaviour<Quiet>(app->createObject("q1"));
    GameObject& b = plain("B");
    app->addBehaviour<Maker>(app->createObject("maker"));
    app->addBehaviour<Quiet>(app->createObject("q2"));
    plain("C");
    using Log = std::vector<std::string>;
    // Runs one frame of exactly one step and returns a copy of what it logged, so each expectation
    // covers a single frame.
    auto frame = [&] {
        log.clear();
        app->frame(0.02f);
        return log;
    };
    EXPECT_EQ(frame(), (Log{"A.first", "B.first", "C.first", "A.step", "B.step", "C.step",
                            "A.frame", "B.frame", "D.create", "C.frame"}));
    EXPECT_EQ(frame(), (Log{"D.first", "A.step", "B.step", "C.step", "D.step", "A.frame",
                            "B.frame", "C.frame", "D.frame"}));
    app->destroy(a);
    // B is only switched off, not removed: it gets no hooks in this frame, while A, destroyed just
    // above, still gets its onDestroy at the end.
    b.behaviours()[0]->enabled = false;
    EXPECT_EQ(frame(), (Log{"C.step", "D.step", "C.frame", "D.frame", "A.destroy"}));
    // Back on, B must return to its old place ahead of C, and without a second B.first.
    b.behaviours()[0]->enabled = true;
    EXPECT_EQ(frame(), (Log{"B.step", "C.step", "D.step", "B.frame", "C.frame", "D.frame"}));
}

TEST_F(Engine, TimeScaleDrivesTheFixedSteps) {
    plain("A");
    struct Case {
        float scale;
        int frames;
        int steps;
    } cases[] = {
        {1.0f, 60, 50},  // 50 steps a second of 60 frames
        {0.1f, 600, 50}, // a tenth: the same steps over ten times the frames
        {0.0f, 120, 0},  // paused: no step at all
    };
    for (const Case& c : cases) {
        log.clear();
        app->time().setTimeScale(c.scale);
        for (int i = 0; i < c.frames; ++i)
            app->frame(kFrame);
        // The app is shared by the cases, so a part of a step left over from one carries into the
        // next. That and float rounding are why one step either way is allowed.
        EXPECT_NEAR(static_cast<int>(count("A.step")), c.steps, 1) << "time scale " << c.scale;
        EXPECT_EQ(count("A.frame"), static_cast<size_t>(c.frames))
            << "onFrame runs whatever the scale";
    }
}

TEST_F(Engine, ALongHitchIsCappedAtFiveSteps) {
    plain("A");
    // Uses up A's first frame and leaves 1/60 s waiting, which is less than a step.
    app->frame(kFrame);
    log.clear();
    // One second holds 50 steps of 0.02 s, of which only five may run.
    app->frame(1.0f);
    EXPECT_EQ(count("A.step"), 5u);
    log.clear();
    // Just short of one step: had even 0.001 s or so been kept from the hitch, a step would run
    // here. None does, so the remainder was dropped along with the whole steps.
    app->frame(0.019f);
    EXPECT_EQ(count("A.step"), 0u) << "the backlog was dropped, not carried";
}

TEST_F(Engine, ContactAndTriggerHooksReachBothSidesAfterTheStep) {
    // A hook that changes the world would assert inside Box2D's callback: destroying and
    // hiding from the hook proves the hook runs after the step.
    struct Wrecker : Behaviour {
        void onContactBegin(GameObject& other) override {
            other.setActive(false);
            app().destroy(gameObject());
            app().createObject("debris");
            other.setActive(true);
        }
    };
    GameObject* floor = make("floor", {0, 0, 0});
    // Starts 0.2 above its resting height of 1.0, so the touch begins during the run and not at
    // creation. The Wrecker is added after the template's Recorder, so the box carries both.
    GameObject* box = make("box", {0, 1.2f, 0});
    app->addBehaviour<Wrecker>(*box);
    // Stops at the first touch. The limit of 60 frames turns a hook that does not come into a
    // failed count instead of an endless loop.
    for (int i = 0; i < 60 && !count("Floor.contact:Box"); ++i)
        app->frame(kFrame);
    EXPECT_EQ(count("Box.contact:Floor"), 1u);
    EXPECT_EQ(count("Floor.contact:Box"), 1u);
    // The debris is created after the hide and the destroy in the same hook, so finding it shows
    // that the hook got past both.
    EXPECT_NE(app->find("debris"), nullptr);
    (void)floor;

    GameObject* zone = make("zone", {0, -3, 0});
    // Its lower face is at -1.5 - 0.5 = -2.0 and the zone's top at -3 + 0.5 = -2.5, so it starts
    // clear of the zone and has to fall into it. It also starts below the floor, whose underside
    // is at -0.5.
    GameObject* faller = make("box", {0, -1.5f, 0});
    // The log still holds the first box's entries. A new name keeps the two apart.
    faller->setName("Faller");
    for (int i = 0; i < 120 && !count("Zone.trigger:Faller"); ++i)
        app->frame(kFrame);
    EXPECT_EQ(count("Zone.trigger:Faller"), 1u);
    EXPECT_EQ(count("Faller.trigger:Zone"), 1u);
    (void)zone;
}

TEST_F(Engine, AColliderSwitchedBackOnWhileTouchingBeginsAgain) {
    make("floor", {0, 0, 0});
    // Placed at its resting height, so it touches from the start and should log one contact
    // however long it lies there.
    GameObject* box = make("box", {0, 1.0f, 0});
    for (int i = 0; i < 30; ++i)
        app->frame(kFrame);
    ASSERT_EQ(count("Box.contact:Floor"), 1u) << "resting: one touch";
    Collider* c = box->body()->collider();
    c->setEnabled(false);
    c->setEnabled(false); // unchanged: no work, no event
    c->setEnabled(true);  // off and on with no step between still counts as a new touch
    // Contact hooks come after a step, and one frame of 1/60 s may be too short for one. Three
    // frames make 0.05 s, enough for at least two steps.
    for (int i = 0; i < 3; ++i)
        app->frame(kFrame);
    EXPECT_EQ(count("Box.contact:Floor"), 2u);
}

TEST_F(Engine, AnInstanceSetInactiveInTheSceneHasNoLiveBody) {
    // The instance's own "active" overrides what the template gives. There is no floor in this
    // scene, so a live dynamic body would have fallen from y 3 within the 30 frames.
    assets.write("scenes/hidden.json",
                 R"({"objects": [{"template": "box", "position": [0, 3], "active": false}]})");
    app->loadSceneNow("hidden");
    for (int i = 0; i < 30; ++i)
        app->frame(kFrame);
    GameObject* box = app->objects().front().get();
    EXPECT_FALSE(box->activeSelf());
    EXPECT_FLOAT_EQ(box->transform().position().y, 3.0f);
}

TEST_F(Engine, AHiddenObjectTakesNoPartInPhysicsAndRunsNoHooks) {
    make("floor", {0, 0, 0});
    GameObject* box = make("box", {0, 3, 0});
    // One frame of 1/60 s is shorter than a step of 0.02 s, so no step has run and the box is
    // still at exactly 3 when it is hidden. The exact comparison below needs that.
    app->frame(kFrame);
    box->setActive(false);
    log.clear();
    for (int i = 0; i < 120; ++i)
        app->frame(kFrame);
    EXPECT_FLOAT_EQ(box->transform().position().y, 3.0f) << "no gravity while hidden";
    EXPECT_EQ(count("Box.frame"), 0u);
    EXPECT_EQ(app->findWithTag("crate"), nullptr) << "finding by tag skips hidden objects";
    EXPECT_TRUE(box->ref()) << "but its handle still reads as present";
    box->transform().setPosition({0, 1.6f, 0}); // moved while hidden, as a revive does
    box->setActive(true);
    // The box drops from 1.6 to its resting height of 1.0. The log was cleared after hiding, so
    // the contact counted below belongs to this landing.
    for (int i = 0; i < 60; ++i)
        app->frame(kFrame);
    EXPECT_EQ(count("Box.contact:Floor"), 1u);
    EXPECT_NEAR(box->transform().position().y, 1.0f, 0.05f);
}

TEST_F(Engine, HandlesReadAbsentOnceDestroyedAndDelayedDestructionCountsScaledTime) {
    GameObject* box = make("box", {0, 5, 0});
    Ref<GameObject> ref = box->ref();
    GameObject* other = make("box", {3, 5, 0});
    Ref<GameObject> otherRef = other->ref();
    EXPECT_EQ(app->objectCount(), 2u);
    app->destroy(*box);
    EXPECT_FALSE(ref) << "absent at once";
    EXPECT_EQ(app->objectCount(), 1u);
    EXPECT_EQ(app->findAllWithTag("crate").size(), 1u);
    EXPECT_EQ(count("Box.destroy"), 0u) << "freed at the end of the frame";
    app->frame(kFrame);
    EXPECT_EQ(count("Box.destroy"), 1u);

    // One second is 60 frames at scale 1. The 120 paused frames use up none of it.
    app->destroy(*other, 1.0f);
    app->time().setTimeScale(0);
    for (int i = 0; i < 120; ++i)
        app->frame(kFrame);
    EXPECT_TRUE(otherRef) << "paused time holds the delay";
    app->time().setTimeScale(1);
    // After 59 frames, about 0.983 s have passed and the object must still be there. The two
    // frames after that bring it to 61, one more than needed, so rounding in the summed time
    // cannot fail the test.
    for (int i = 0; i < 59; ++i)
        app->frame(kFrame);
    EXPECT_TRUE(otherRef);
    app->frame(kFrame);
    app->frame(kFrame);
    EXPECT_FALSE(otherRef);
}

// What a behaviour asked for under its own liveness (a subscription, a request) it can still
// cancel from onDestroy: the token is the same one, though every handle reads absent.
TEST_F(Engine, OnDestroyStillSeesItsOwnLivenessWhileHandlesReadAbsent) {
    // The handle flags start out true, so reading false afterwards also shows that onDestroy ran
    // and wrote them.
    struct Seen {
        const Liveness* atCreate = nullptr;
        const Liveness* atDestroy = nullptr;
        bool oldRef = true, newRef = true;
    };
    struct Watcher : Behaviour {
        Seen* seen = nullptr;
        Ref<GameObject> self;
        void onDestroy() override {
            seen->atDestroy = gameObject().liveness().get();
            seen->oldRef = static_cast<bool>(self);
            seen->newRef = static_cast<bool>(gameObject().ref());
        }
    };
    Seen seen;
    GameObject& o = app->createObject("W");
    Watcher& w = app->addBehaviour<Watcher>(o);
    // Set from outside once the behaviour exists. onDestroy follows this pointer without a check,
    // so it must be set before the object is destroyed.
    w.seen = &seen;
    w.self = o.ref();
    // Keeps the token's bare address only to compare it later for identity. It is not followed.
    seen.atCreate = o.liveness().get();
    Event<> e;
    int heard = 0;
    e.subscribe([&] { ++heard; }, o.liveness());
    app->destroy(o);
    // Sent between the destroy call and the frame that frees the object, the gap in which the
    // object still exists but must count as gone.
    e.send();
    EXPECT_EQ(heard, 0) << "a destroyed owner is not called, even before it is freed";
    app->frame(kFrame);
    // Without this check two null pointers would compare equal on the next line and pass.
    ASSERT_NE(seen.atCreate, nullptr);
    EXPECT_EQ(seen.atDestroy, seen.atCreate);
    EXPECT_FALSE(seen.oldRef);
    EXPECT_FALSE(seen.newRef) << "nothing made in onDestroy can hold on to the object";
}

TEST_F(Engine, InstantiateAtAPositionAndRotationAndFindByTagAndType) {
    GameObject* box = make("box", {1, 2, 0}, rotationZ(90));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->transform().position(), vec3(1, 2, 0));
    EXPECT_NEAR(angleZ(box->transform().rotation()), 90, 1e-4);
    // Moves along the object's own axes: turned by 90 degrees, its x is the world's y, so (1, 2)
    // becomes (1, 3).
    box->transform().translate({1, 0, 0}); // along its own x, which points up now
    EXPECT_NEAR(box->transform().position().x, 1, 1e-5);
    EXPECT_NEAR(box->transform().position().y, 3, 1e-5);
    box->transform().rotate({0, 0, 1}, -45);
    EXPECT_NEAR(angleZ(box->transform().rotation()), 45, 1e-4);
    EXPECT_EQ(app->findWithTag("crate"), box);
    // The tag index must follow the change at once: the old tag finds nothing and the new one
    // finds the same object.
    box->setTag("barrel");
    EXPECT_EQ(app->findWithTag("crate"), nullptr);
    EXPECT_EQ(app->findWithTag("barrel"), box);
    EXPECT_EQ(app->findBehaviour<Recorder>(), box->behaviour<Recorder>());
}

// A copy given its own stream draws from it, already in onCreate and on the objects below
// its root, and leaves the app's generator where it was; a plain copy draws from the app's.
TEST_F(Engine, ACopyWithItsOwnStreamDrawsFromItAndNotTheApps) {
    struct Drawer : Behaviour {
        uint32_t drawn = 0;
        void onCreate() override { drawn = random().next(); }
    };
    app->registry().add<Drawer>("Drawer");
    assets.write("templates/drawn.json", R"({"name": "Top", "behaviours": [{"type": "Drawer"}],
        "children": [{"name": "Below", "behaviours": [{"type": "Drawer"}]}]})");
    TemplateRef t{&app->assets().templ("drawn")};
    // Both are forecasts. One has the same seed as the stream handed to the copy, and the other is
    // a copy of the app's generator in its present state, so drawing from it leaves the real one
    // alone.
    Random own(7), apps = app->random();

    GameObject* top = app->instantiate(t, {0, 0, 0}, quat(1, 0, 0, 0), std::make_shared<Random>(7));
    ASSERT_NE(top, nullptr);
    std::vector<uint32_t> drawn;
    for (Drawer* d : app->findBehaviours<Drawer>())
        drawn.push_back(d->drawn);
    ASSERT_EQ(drawn.size(), 2u);
    uint32_t first = own.next(), second = own.next();
    // Compared as sets, since this check does not care whether the root or the child drew first,
    // only that the two draws are the first two of the stream.
    EXPECT_EQ(std::set<uint32_t>(drawn.begin(), drawn.end()), (std::set<uint32_t>{first, second}));
    // Draws one number from each side, so the forecast stays in step with the app's generator for
    // the plain copy below.
    EXPECT_EQ(app->random().next(), apps.next()) << "the app's generator was not drawn from";

    GameObject* plainCopy = app->instantiate(t, {0, 0, 0});
    ASSERT_NE(plainCopy, nullptr);
    // The top object's draw must be the next number in the app's sequence, which also means it
    // draws before the object below it.
    EXPECT_EQ(plainCopy->behaviour<Drawer>()->drawn, apps.next());
}

TEST_F(Engine, RoutinesWaitScaledSecondsAndEndWithTheirObject) {
    struct Ticker : Behaviour {
        std::vector<double>* at;
        // The loop has no end of its own. What stops it is the destruction of the object that
        // started it.
        Routine run() {
            for (;;) {
                co_await wait(0.5f);
                at->push_back(app().time().time());
            }
        }
    };
    std::vector<double> ticks;
    GameObject& o = app->createObject("T");
    auto& t = app->addBehaviour<Ticker>(o);
    // The routine writes through this pointer after its first wait, so it is set before the
    // routine is started.
    t.at = &ticks;
    t.startRoutine(t.run());
    for (int i = 0; i < 60; ++i)
        app->frame(kFrame);
    // 60 frames make one second, and waits of 0.5 s end near 0.5 and 1.0, so there are two ticks.
    ASSERT_EQ(ticks.size(), 2u);
    // A wait can end only on a frame, so the tick may come up to one frame after the half second.
    EXPECT_NEAR(ticks[0], 0.5, kFrame + 1e-6);
    app->time().setTimeScale(0);
    for (int i = 0; i < 120; ++i)
        app->frame(kFrame);
    EXPECT_EQ(ticks.size(), 2u);
    app->time().setTimeScale(1);
    bool called = false;
    // Due after 15 frames, well inside the 120 that follow. Its owner is destroyed right after the
    // request, so it must not run.
    t.callLater(0.25f, [&] { called = true; });
    app->destroy(o);
    for (int i = 0; i < 120; ++i)
        app->frame(kFrame);
    EXPECT_EQ(ticks.size(), 2u) << "a routine stops with its object";
    EXPECT_FALSE(called) << "so does a delayed call";
}

TEST_F(Engine, HandlersRunByNameAfterADelay) {
    GameObject& a = plain("A");
    Recorder* r = a.behaviour<Recorder>();
    app->frame(kFrame);
    // The result says whether a handler of that name is bound, not whether it has run: "Ping" is
    // accepted now and runs half a second later, while "Pong" is refused at once.
    EXPECT_TRUE(r->invoke("Ping", 0.5f));
    EXPECT_FALSE(r->invoke("Pong"));
    for (int i = 0; i < 40; ++i)
        app->frame(kFrame);
    EXPECT_EQ(count("A.ping@31"), 1u) << "half a second of 1/60 frames after frame 1";
}

TEST_F(Engine, AHingeHoldsItsAnchorWithinItsLimits) {
    // The arm is two units long and hinged at its left end, one unit from its centre. Created at
    // (1, 0), it has that end on the world's origin.
    assets.write("templates/arm.json", R"({"name": "Arm", "body": {"type": "dynamic"},
        "colliders": [{"shape": "box", "size": [2, 0.2]}],
        "hinge": {"anchor": [-1, 0], "limits": [-60, 60]}})");
    GameObject* arm = make("arm", {1, 0, 0});
    ASSERT_NE(arm, nullptr);
    float lowest = 0;
    for (int i = 0; i < 180; ++i) {
        app->frame(kFrame);
        const Transform& t = arm->transform();
        // Works out where the hinged end is from the pose alone: at the start (1, 0) + (-1, 0) =
        // (0, 0). It must stay there in every frame while the arm swings.
        vec3 anchor = t.position() + t.rotation() * vec3(-1, 0, 0);
        EXPECT_NEAR(anchor.x, 0, 0.02f);
        EXPECT_NEAR(anchor.y, 0, 0.02f);
        // The smallest angle is tracked over the whole swing, so going far past the limit fails
        // even if the arm settles at it later.
        lowest = std::min(lowest, angleZ(t.rotation()));
    }
    EXPECT_NEAR(lowest, -60, 2) << "swings down to its lower limit";
    EXPECT_NEAR(arm->body()->hinge()->angle(), -60, 2);
}

TEST_F(Engine, ScenesSwitchNextFrameKeepPersistentObjectsAndNotify) {
    app->loadSceneNow("first");
    EXPECT_EQ(app->activeSceneName(), "first");
    GameObject& hub = plain("Hub");
    // The hub belongs to no scene data, and without this mark it would not be kept through the
    // switch.
    app->dontDestroyOnLoad(hub);
    Ref<GameObject> a = app->find("A")->ref();
    app->frame(kFrame);
    log.clear();
    app->loadScene("second");
    EXPECT_EQ(app->activeSceneName(), "first") << "takes effect next frame";
    EXPECT_TRUE(a);
    app->frame(kFrame);
    EXPECT_EQ(app->activeSceneName(), "second");
    EXPECT_FALSE(a);
    EXPECT_EQ(count("A.destroy"), 1u);
    // The old scene is gone, destruction hooks and all, before the new one's first object.
    EXPECT_GE(indexOf("B.create"), 0);
    // A missing A.destroy would read as -1 and pass this check. The count a few lines up rules
    // that out.
    EXPECT_LT(indexOf("A.destroy"), indexOf("B.create"));
    EXPECT_EQ(count("Hub.loaded:second"), 1u);
    EXPECT_EQ(count("B.loaded:second"), 1u);
    EXPECT_NE(app->find("Hub"), nullptr);

    auto op = app->loadSceneAsync(0);
    EXPECT_EQ(op->sceneName(), "first");
    EXPECT_FALSE(op->isDone());
    // Holds the switch back even when loading is done, so the old scene stays active and progress
    // stops at 0.9. The value 1.0 comes only with the switch itself.
    op->allowSceneActivation = false;
    std::vector<float> progress;
    for (int i = 0; i < 5; ++i) {
        app->frame(kFrame);
        progress.push_back(op->progress());
    }
    EXPECT_LT(progress[0], progress[1]);
    EXPECT_FLOAT_EQ(progress[4], 0.9f) << "loaded, waiting to be let in";
    EXPECT_EQ(app->activeSceneName(), "second");
    op->allowSceneActivation = true;
    app->frame(kFrame);
    EXPECT_TRUE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
    EXPECT_EQ(app->activeSceneName(), "first");
}

// A window lets a background load in as soon as its file is read; headless runs wait the
// same number of frames on any machine. The frames here are a tenth of a second apart, so
// the small file is read well before the fixed count runs out.
TEST_F(Engine, BackgroundLoadWaitsAFixedCountOnlyWhenAskedTo) {
    constexpr int kFixedCount = 3; // the frames a headless load always takes
    for (bool fixed : {false, true}) {
        AppConfig cfg;
        cfg.assetsDir = assets.root;
        cfg.fixedLoadFrames = fixed;
        // A separate App, because the load setting is part of the config it is built with. It
        // needs only the Recorder, the one behaviour that these two scenes name.
        App a(cfg);
        a.registry().add<Recorder>("Recorder");
        a.loadSceneNow("second");
        auto op = a.loadSceneAsync(0);
        int switchedAt = 0;
        // Stops at the frame of the switch, or after six frames. A load that does not finish
        // leaves switchedAt at 0, which fails both checks.
        for (int f = 1; f <= 2 * kFixedCount && !switchedAt; ++f) {
            a.frame(kFrame);
            if (a.activeSceneName() == "first") switchedAt = f;
            // Spends real time for the file read to finish in. The app's own clock still moves by
            // one kFrame for each frame.
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        if (fixed)
            EXPECT_EQ(switchedAt, kFixedCount);
        else
            EXPECT_TRUE(switchedAt >= 1 && switchedAt < kFixedCount)
                << "switched at " << switchedAt;
        EXPECT_TRUE(op->isDone());
    }
}

TEST_F(Engine, VisibilityHooksFollowTheCamera) {
    GameObject& cam = app->createObject("Cam");
    cam.addCamera().orthoSize = 5;
    GameObject* box = make("box", {0, 0, 0});
    // Without gravity the box stays at the origin, so the camera's move is the only thing that can
    // take it out of view.
    box->body()->setGravityScale(0);
    app->frame(kFrame);
    app->frame(kFrame);
    EXPECT_EQ(count("Box.visible"), 1u);
    cam.transform().setPosition({0, -20, 0});
    app->frame(kFrame);
    EXPECT_EQ(count("Box.invisible"), 1u);
}

// Sprite boxes are kept between frames; any move must still be seen: the object's own, a
// parent's, and the physics world's.
TEST_F(Engine, VisibilityFollowsEveryKindOfMove) {
    GameObject& cam = app->createObject("Cam");
    cam.addCamera().orthoSize = 5;
    GameObject* falling = make("box", {-2, 0, 0}); // named Box, pulled down by gravity
    // Has no sprite of its own, so its visibility hooks can come only from the child's sprite.
    GameObject& rig = plain("Rig");
    GameObject& child = app->createObject("Child", &rig);
    child.addSprite().picture = app->pictures().find("dot");
    app->frame(kFrame);
    app->frame(kFrame);
    EXPECT_EQ(count("Box.visible"), 1u);
    EXPECT_EQ(count("Rig.visible"), 1u);
    rig.transform().setPosition({30, 0, 0});
    app->frame(kFrame);
    EXPECT_EQ(count("Rig.invisible"), 1u) << "its child's sprite moved with it";
    // Two seconds of falling. Nothing sets the box's position from code, so the pass must learn of
    // the move from the physics step.
    test::frames(*app, 120);
    EXPECT_LT(falling->transform().position().y, -6);
    EXPECT_EQ(count("Box.invisible"), 1u) << "moved by physics alone";
}

// The pass keeps what it measured of everything that stood still and asks only what is
// near the view. Each change below must still reach the object above it: one that hides,
// shows, ends or moves a sprite without moving the object itself, and one far below the
// view brought into it.
TEST_F(Engine, VisibilityHearsOfEveryChangeBelowAStillObject) {
    using Change = std::function<void(GameObject& rig, GameObject& child, GameObject& far)>;
    // For the cases that need no preparation: the child then starts in view under the rig.
    const Change none = [](GameObject&, GameObject&, GameObject&) {};
    struct Case {
        const char* what;
        Change before; // made before the first frame
        bool inViewBefore;
        Change change;
        bool inViewAfter;
    };
    const Case cases[] = {
        {"the child's sprite hidden", none, true,
         [](GameObject&, GameObject& c, GameObject&) { c.sprite()->setVisible(false); }, false},
        {"the child hidden", none, true,
         [](GameObject&, GameObject& c, GameObject&) { c.setActive(false); }, false},
        {"the child destroyed", none, true,
         [&](GameObject&, GameObject& c, GameObject&) { app->destroy(c); }, false},
        {"the child hung under a far object", none, true,
         [](GameObject&, GameObject& c, GameObject& far) {
             // The rig itself is not touched, but it loses the only sprite below it and so must go
             // out of view.
             c.transform().setParent(&far.transform());
         },
         false},
        {"the child shown again",
         [](GameObject&, GameObject& c, GameObject&) { c.sprite()->setVisible(false); }, false,
         [](GameObject&, GameObject& c, GameObject&) { c.sprite()->setVisible(true); }, true},
        {"a sprite in view hung under it where it stands",
         [](GameObject&, GameObject& c, GameObject& other) {
             // The child is hidden first, so the rig can come into view only through the other
             // sprite, which is in view already but not yet hung under the rig.
             c.sprite()->setVisible(false);
             other.transform().setPosition({0, 3, 0});
         },
         false,
         [](GameObject& rig, GameObject&, GameObject& other) {
             other.transform().setParent(&rig.transform());
         },
         true},
        {"the child brought from far below",
         [](GameObject&, GameObject& c, GameObject&) {
             c.transform().setLocalPosition({0, -300, 0});
         },
         false,
         [](GameObject&, GameObject& c, GameObject&) {
             c.transform().setLocalPosition({0, 0, 0});
         },
         true},
    };
    for (const Case& k : cases) {
        log.clear();
        // Builds a new app for each case. The case that destroys the child reaches the app through
        // the fixture, so it uses the one made here and not the one that stood when the table was
        // written.
        SetUp();
        GameObject& cam = app->createObject("Cam");
        cam.addCamera().orthoSize = 5;
        GameObject& rig = plain("Rig");
        GameObject& child = app->createObject("Child", &rig);
        child.addSprite().picture = app->pictures().find("dot");
        GameObject& far = app->createObject("Far");
        far.transform().setPosition({0, -400, 0});
        far.addSprite().picture = app->pictures().find("dot");
        k.before(rig, child, far);
        test::frames(*app, 3);
        EXPECT_EQ(count("Rig.visible"), k.inViewBefore ? 1u : 0u) << k.what;
        k.change(rig, child, far);
        test::frames(*app, 2);
        // More entries into view than out of it means in view now. Hiding a sprite that was seen
        // gives 1 against 1, which is out; showing one gives 1 against 0, which is in; one not
        // seen at all gives 0 against 0, which is out.
        EXPECT_EQ(count("Rig.visible") > count("Rig.invisible"), k.inViewAfter) << k.what;
    }
}

// An object is in view when the box around all its sprites meets the view, even with no
// single sprite in it: one above and one below the view.
TEST_F(Engine, VisibilityTakesTheBoxAroundAllTheSprites) {
    GameObject& cam = app->createObject("Cam");
    cam.addCamera().orthoSize = 5;
    GameObject& rig = plain("Rig");
    // One sprite on each side of the camera, both outside its view. The box around the two spans
    // at least y -12 to 12 and so crosses it.
    for (float y : {12.f, -12.f}) {
        GameObject& c = app->createObject("Child", &rig);
        c.addSprite().picture = app->pictures().find("dot");
        c.transform().setLocalPosition({0, y, 0});
    }
    test::frames(*app, 3);
    EXPECT_EQ(count("Rig.visible"), 1u);
}

// A tumble that turns a body's shape reaches the world: a bar lying flat under a crate
// touches it once turned upright. Only a round body may be left out of the step's queue.
TEST_F(Engine, ATumbleTurnsABodyThatIsNotRoundInTheWorld) {
    // Flat, the bar's top is at 0.1, while the crate above has its lower face at 1.5 - 0.5 = 1.0,
    // so they are apart. Upright, the four-unit bar reaches y 2.0, well into the crate.
    assets.write("templates/bar.json", R"({"name": "Bar",
        "colliders": [{"shape": "box", "size": [4, 0.2], "trigger": true}],
        "behaviours": [{"type": "Recorder"}]})");
    GameObject* bar = make("bar", {0, 0, 0});
    GameObject* crate = make("box", {0, 1.5f, 0});
    // Keeps the crate in the air, so it is the bar's turning that makes the two meet.
    crate->body()->setGravityScale(0);
    test::frames(*app, 3);
    EXPECT_EQ(count("Bar.trigger:Box"), 0u);
    quat turn = Transform::turnAbout({0, 0, 1}, 10);
    // Nine turns of 10 degrees bring the bar upright, with a frame after each so that the physics
    // world can take up the new angle.
    for (int i = 0; i < 9; ++i) {
        bar->transform().tumble(turn);
        app->frame(kFrame);
    }
    test::frames(*app, 2);
    EXPECT_EQ(count("Bar.trigger:Box"), 1u);
}

// A tumble waits in the placement until it is read; what is read must be, bit for bit, what
// turning at every call gives, whether it is read every frame, seldom, or when the turn
// changes between reads.
TEST(Tumble, ReadsAsTurningAtEveryCall) {
    struct Case {
        const char* what;
        // With 97, the 600 calls hold six reads, the last at call 582, so long runs of turns wait
        // unread and 18 are still waiting at the end.
        int readEvery; // calls between reads of the pose
        bool changeTurn;
    };
    const Case cases[] = {
        {"read every call", 1, false},
        {"read seldom", 97, false},
        {"turn changes between reads", 41, true},
    };
    for (const Case& k : cases) {
        App a;
        GameObject& turned = a.createObject("Turned");
        GameObject& tumbled = a.createObject("Tumbled");
        vec3 axis{1, 1, 1};
        // Starts both from the same pose that is not the identity, so an error in how the waiting
        // turns are joined to the existing rotation would show.
        for (GameObject* o : {&turned, &tumbled})
            o->transform().rotate(axis, 37);
        for (int i = 1; i <= 600; ++i) {
            // In the changing case the first 300 calls turn by 50/60, about 0.83 degrees, and
            // later ones by 1.3, except at every fiftieth call, which turns by 0. A turn of
            // nothing must also be taken in like any other.
            float degrees = k.changeTurn && i > 300 ? (i % 50 == 0 ? 0.f : 1.3f) : 50.f / 60.f;
            turned.transform().rotate(axis, degrees);
            tumbled.transform().tumble(Transform::turnAbout(axis, degrees));
            if (i % k.readEvery) continue;
            quat p = turned.transform().rotation(), q = tumbled.transform().rotation();
            // Compares the bytes, with no tolerance. This is stricter than ==, which takes 0 and
            // -0 as equal.
            ASSERT_EQ(std::memcmp(&p, &q, sizeof p), 0) << k.what << " at call " << i;
        }
        // The version must move by the same amount either way, counting tumbles that nobody has
        // read yet, so code that watches it sees the same changes.
        EXPECT_EQ(turned.transform().version(), tumbled.transform().version()) << k.what;
    }
}

// World poses and active flags are cached and marked stale from a change down. After each
// step of a script of changes, every object's cached pose and flag must equal a fresh walk
// up its parents.
TEST_F(Engine, CachedPosesAndActiveFlagsFollowEveryChangeAbove) {
    GameObject& a = app->createObject("A");
    GameObject& b = app->createObject("B", &a);
    GameObject& c = app->createObject("C", &b);
    GameObject& d = app->createObject("D");
    GameObject* all[] = {&a, &b, &c, &d};
    b.transform().setLocalPosition({1, 2, 0});
    c.transform().setLocalPosition({0.5f, -1, 0});
    struct Fresh {
        vec3 p;
        quat q;
        vec3 s;
        bool active;
    };
    // Works out the expected pose from local values alone and so does not rely on the caches under
    // test. Held in a std::function so that it can call itself for the parent.
    std::function<Fresh(const GameObject&)> walk = [&](const GameObject& o) {
        const Transform& t = o.transform();
        if (!o.parent())
            return Fresh{t.localPosition(), t.localRotation(), t.localScale(), o.activeSelf()};
        Fresh up = walk(*o.parent());
        // The parent's scale comes first, then its rotation, then its position. After the first
        // step the root is at (3, 4, 0), unturned and unscaled, and B's local (1, 2, 0) gives (4,
        // 6, 0).
        return Fresh{up.p + up.q * (up.s * t.localPosition()), up.q * t.localRotation(),
                     up.s * t.localScale(), up.active && o.activeSelf()};
    };
    struct Step {
        const char* what;
        std::function<void()> change;
    };
    // The steps build on one another and their order matters. C leaves A's branch for D before A
    // is put under C, so no loop forms, and the chain is then D, C, A, B from the top down. Hiding
    // D after that must reach all four.
    const Step steps[] = {
        {"move the root",
         [&] {
             a.transform().setPosition({3, 4, 0});
         }},
        {"turn the middle",
         [&] {
             b.transform().rotate({0, 0, 1}, 30);
         }},
        {"scale the root",
         [&] {
             a.transform().setLocalScale({2, 0.5f, 1});
         }},
        {"hide the root", [&] { a.setActive(false); }},
        {"move the leaf to a shown parent", [&] { c.transform().setParent(&d.transform()); }},
        {"move the shown parent",
         [&] {
             d.transform().translate({1, 1, 0}, Space::World);
         }},
        {"put the hidden root under the leaf", [&] { a.transform().setParent(&c.transform()); }},
        {"show the root again", [&] { a.setActive(true); }},
        {"hide the top", [&] { d.setActive(false); }},
        {"set the leaf's world pose",
         [&] {
             c.transform().setPosition({-2, 5, 0});
         }},
        {"cut the leaf loose", [&] { c.transform().setParent(nullptr, false); }},
    };
    for (const Step& st : steps) {
        // Read every cache first, so a stale mark that fails to reach one is caught.
        for (GameObject* o : all) {
            (void)o->transform().position();
            (void)o->activeInHierarchy();
        }
        st.change();
        for (GameObject* o : all) {
            Fresh f = walk(*o);
            SCOPED_TRACE(std::string(st.what) + ": " + o->name());
            // Exact equality: the engine and the walk must do the same arithmetic in the same
            // order, so a change to either one's order of operations can fail here by rounding
            // alone.
            EXPECT_EQ(o->transform().position(), f.p);
            EXPECT_EQ(o->transform().rotation(), f.q);
            EXPECT_EQ(o->transform().lossyScale(), f.s);
            EXPECT_EQ(o->activeInHierarchy(), f.active);
        }
    }
}

// Tags are interned: the string API and the index behave as before.
TEST_F(Engine, TagsChangeTheIndexAndCompareByName) {
    GameObject& o = app->createObject("O");
    EXPECT_EQ(o.tag(), "");
    EXPECT_EQ(app->findWithTag("never-used-anywhere"), nullptr);
    o.setTag("first");
    EXPECT_EQ(app->findWithTag("first"), &o);
    // A Tag value and a plain string of the same text are interchangeable, in setting, finding and
    // comparing alike.
    o.setTag(Tag("second"));
    EXPECT_EQ(app->findWithTag("first"), nullptr);
    EXPECT_EQ(app->findWithTag(Tag("second")), &o);
    EXPECT_TRUE(o.compareTag("second"));
    EXPECT_TRUE(o.compareTag(Tag("second")));
    EXPECT_FALSE(o.compareTag(Tag("first")));
    // Setting the empty tag takes the object out of the index under its old one and leaves it
    // equal to a default Tag.
    o.setTag("");
    EXPECT_TRUE(app->findAllWithTag("second").empty());
    EXPECT_TRUE(o.compareTag(Tag()));
}

// A destroyed object stays in the indexes until it is freed, and the finders pass over it;
// what its onDestroy changes in the meantime must not leave it findable once freed.
TEST_F(Engine, NothingFreedStaysFindableWhateverOnDestroyChanged) {
    // Changes the tag between destroy and the actual freeing, when the object is still in the
    // index under its old tag. Both the old and the new entry must be gone afterwards.
    struct Retagger : Behaviour {
        void onDestroy() override { gameObject().setTag("after"); }
    };
    GameObject& doomed = app->createObject("Doomed");
    doomed.setTag("before");
    app->addBehaviour<Retagger>(doomed);
    GameObject& kept = plain("Kept");
    // Carries the tag that the doomed object switches to, so the final list must hold this object
    // alone: an entry left behind would show as a second element.
    kept.setTag("after");
    app->frame(kFrame);
    app->destroy(doomed);
    EXPECT_EQ(app->findWithTag("before"), nullptr) << "absent at once";
    app->frame(kFrame);
    EXPECT_EQ(app->findAllWithTag("after"), std::vector<GameObject*>{&kept});
    EXPECT_TRUE(app->findAllWithTag("before").empty());
}

// One broken scene: the file to write, its text, and a piece of the message that the load must
// give.
struct BadData {
    const char* file;
    const char* text;
    const char* message;
    // GoogleTest finds this by argument lookup and uses it to print the parameter, so a failing
    // case is shown by its file name.
    friend void PrintTo(const BadData& d, std::ostream* os) { *os << d.file; }
};

class DataErrors : public Engine, public ::testing::WithParamInterface<BadData> {};

TEST_P(DataErrors, NameTheFileAndTheProblem) {
    const BadData& c = GetParam();
    assets.write(std::string("scenes/") + c.file, c.text);
    // Cuts the five characters of ".json", so "ghost.json" becomes the scene name "ghost". The
    // file names in the table must all have that ending.
    std::string name = std::string(c.file).substr(0, std::string(c.file).size() - 5);
    try {
        app->loadSceneNow(name);
        // FAIL returns from the test and does not throw, so the handler below cannot swallow it.
        FAIL() << "loaded";
    } catch (const DataError& e) {
        EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
}

// Most rows hold one mistake. In the first, the comma after "A" makes the closing brace on the
// third line the error, hence ":3:". The last has two wrong values and expects the name to be
// reported, with the path to it and the kind that was found.
INSTANTIATE_TEST_SUITE_P(
    Engine, DataErrors,
    ::testing::Values(
        BadData{"broken.json", "{\"objects\": [\n {\"name\": \"A\",\n}]}",
                "broken.json:3: parse error"},
        BadData{"ghost.json", R"({"objects": [{"behaviours": [{"type": "Ghost"}]}]})",
                "unknown behaviour 'Ghost'"},
        BadData{
            "typo.json",
            R"({"objects": [{"behaviours": [{"type": "Recorder", "fields": {"lable": "x"}}]}]})",
            "unknown field 'lable'"},
        BadData{"kind.json",
                R"({"objects": [{"behaviours": [{"type": "Recorder", "fields": {"label": 3}}]}]})",
                "expected a string"},
        BadData{"pic.json", R"({"objects": [{"sprite": {"picture": "nope"}}]})",
                "unknown picture 'nope'"},
        BadData{"tpl.json", R"({"objects": [{"template": "missing"}]})",
                "unknown template 'missing'"},
        BadData{"type.json", R"({"objects": [{"name": 5, "sprite": 3}]})",
                "type.json: name: expected a string, got a number"}));

TEST_F(Engine, TemplatesNamedInFieldsAreTriedWhenTheSceneLoads) {
    // The size is text where a size is wanted. The spawner does not spawn anything, so the error
    // can come only from trying the template during the scene's load, and it must name the
    // template's file and not the scene's.
    assets.write("templates/bent.json", R"({"name": "Bent", "sprite": {"size": "wide"}})");
    assets.write(
        "scenes/spawnBent.json",
        R"({"objects": [{"behaviours": [{"type": "Spawner", "fields": {"what": "bent"}}]}]})");
    try {
        app->loadSceneNow("spawnBent");
        FAIL() << "loaded";
    } catch (const DataError& e) {
        EXPECT_NE(std::string(e.what()).find("bent.json: Bent: sprite: size"), std::string::npos)
            << e.what();
    }
    // A good one loads, and its trial leaves nothing: no object, no hook, no body.
    assets.write(
        "scenes/spawnBox.json",
        R"({"objects": [{"behaviours": [{"type": "Spawner", "fields": {"what": "box"}}]}]})");
    app->loadSceneNow("spawnBox");
    test::frames(*app, 3);
    // The one object is the spawner itself. The box template has a Recorder and a dynamic body, so
    // a trial that had really created it would show in the body count or in the log.
    EXPECT_EQ(app->objectCount(), 1u);
    EXPECT_EQ(app->physics().bodyCount(), 0);
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // log.
    EXPECT_TRUE(log.empty()) << log.front();
}

TEST_F(Engine, ABadSceneLeavesNothingBehind) {
    // The good object comes before the bad one, so the error is met when part of the scene has
    // already been read.
    assets.write("scenes/half.json",
                 R"({"objects": [{"name": "Ok", "behaviours": [{"type": "Recorder"}]},
                                                      {"behaviours": [{"type": "Ghost"}]}]})");
    EXPECT_THROW(app->loadSceneNow("half"), DataError);
    EXPECT_EQ(app->objectCount(), 0u);
    EXPECT_EQ(count("Ok.create"), 0u);
    EXPECT_EQ(count("Ok.destroy"), 0u) << "never created, so never destroyed";
    // A template that contains itself would nest without end. The load must report it as a data
    // error.
    assets.write("templates/loop.json", R"({"name": "Loop", "children": [{"template": "loop"}]})");
    assets.write("scenes/loop.json", R"({"objects": [{"template": "loop"}]})");
    EXPECT_THROW(app->loadSceneNow("loop"), DataError);
    EXPECT_EQ(app->objectCount(), 0u);
    EXPECT_THROW(app->loadSceneNow("nowhere"), DataError);
    // A scene name that climbs out of the assets folder is answered with the same error type as a
    // missing scene.
    EXPECT_THROW(app->loadSceneNow("../etc/passwd"), DataError);
}

} // namespace
} // namespace hd

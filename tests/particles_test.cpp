// Particle systems: emission by rate, burst and duration, the cap, world and local space, the
// app's frame (order, play on awake, hidden objects, pause), scene data and drawing.
#include "media/image.h"
#include "media/particles.h"
#include "screen/render.h"
#include "test_support.h"
#include "world/app.h"

#include <gtest/gtest.h>

#include <cmath>

namespace hd {
namespace {

using test::kFrame;

// Steps a system on its own, `steps` frames of `dt`, the emitter standing at `origin`.
void run(ParticleSystem& ps, int steps, float dt = kFrame, vec2 origin = {0, 0}) {
    // Time moves only through these calls, with no app involved. The origin is the same for all
    // steps, so a test that moves the emitter calls simulate itself.
    for (int i = 0; i < steps; ++i)
        ps.simulate(dt, origin);
}

// A system whose particles outlive every test, so counts tell only what was sent out.
ParticleSystem longLived(float rate, int burst = 0) {
    ParticleSystem ps;
    ps.rate = rate;
    ps.burst = burst;
    ps.lifetime = 100;
    return ps;
}

// ---- emission on its own ----

struct RateCase {
    float rate;
    int steps;
    float dt;
    // The exact count expected: rate x steps x dt, for example 30 x 50 x 0.02 = 30.
    size_t sent;
};

TEST(ParticleSystem, RateCarriesFractionsAcrossSteps) {
    const RateCase cases[] = {
        {20, 60, kFrame, 20},                       // a third of a particle a frame
        {7.5f, 120, kFrame, 15},                    // an eighth
        {30, 50, 0.02f, 30},     {90, 1, 0.5f, 45}, // one long frame sends them all at once
        {0, 60, kFrame, 0},
    };
    // Rounding down in each step would send nothing at 20/s, where a frame is worth a third of a
    // particle, so the system has to keep the remainder between steps.
    for (const RateCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rate << "/s, " << c.steps << " x " << c.dt);
        ParticleSystem ps = longLived(c.rate);
        ps.play();
        run(ps, c.steps, c.dt);
        EXPECT_EQ(ps.particles().size(), c.sent);
    }
}

TEST(ParticleSystem, BurstGoesOutOnceWithTheFirstStepAfterPlay) {
    ParticleSystem ps = longLived(0, 5);
    ps.play();
    EXPECT_TRUE(ps.particles().empty()) << "nothing before the step";
    run(ps, 1);
    EXPECT_EQ(ps.particles().size(), 5u);
    ps.play(); // already playing: goes on, no second burst
    run(ps, 10);
    EXPECT_EQ(ps.particles().size(), 5u);
    // Stopping and playing again arms the burst anew. The first five are still alive, so the count
    // goes to ten.
    ps.stop();
    ps.play();
    run(ps, 1);
    EXPECT_EQ(ps.particles().size(), 10u);
}

TEST(ParticleSystem, PlayThenStopBeforeAStepSendsNothing) {
    // Both the rate and the burst are large enough to show within a single step if stop left
    // either of them pending.
    ParticleSystem ps = longLived(1000, 5);
    ps.play();
    ps.stop();
    run(ps, 30);
    EXPECT_TRUE(ps.particles().empty());
    EXPECT_FALSE(ps.isAlive());
}

TEST(ParticleSystem, StoppedParticlesLiveOutTheirLifetime) {
    ParticleSystem ps;
    ps.rate = 60;
    ps.lifetime = 0.5f;
    ps.play();
    run(ps, 15); // a quarter second: ages up to 0.25
    ps.stop();
    size_t sent = ps.particles().size();
    // At 60/s a quarter of a second sends about 15, so the checks below do not pass on an empty
    // system.
    ASSERT_GT(sent, 10u);
    run(ps, 12); // the oldest is 0.45 s old now
    EXPECT_EQ(ps.particles().size(), sent);
    EXPECT_TRUE(ps.isAlive());
    EXPECT_FALSE(ps.isPlaying());
    // Even the newest particle, sent by frame 15, is now 32 frames or about 0.53 s old, past its
    // lifetime of 0.5.
    run(ps, 20);
    EXPECT_TRUE(ps.particles().empty());
    EXPECT_FALSE(ps.isAlive());
}

TEST(ParticleSystem, DurationEndsEmission) {
    ParticleSystem ps = longLived(10, 3);
    ps.duration = 1;
    ps.play();
    // One frame short of the one second set; the sixtieth frame must end it, even though the time
    // is a sum of rounded floats.
    run(ps, 59);
    EXPECT_TRUE(ps.isPlaying());
    run(ps, 1);
    EXPECT_FALSE(ps.isPlaying());
    run(ps, 120);
    // The burst of 3 plus 10/s for one second. The 120 frames after the end add nothing.
    EXPECT_EQ(ps.particles().size(), 13u);
    // A step that runs past the end sends only what the time left allows.
    ParticleSystem once = longLived(10);
    once.duration = 0.35f;
    once.play();
    run(once, 1, 1.0f);
    // 0.35 s at 10/s is worth 3.5 particles, so three go out, where the whole step of one second
    // would have sent ten.
    EXPECT_EQ(once.particles().size(), 3u);
}

TEST(ParticleSystem, AFullSystemDropsWhatItCannotHold) {
    ParticleSystem ps = longLived(600, 20);
    // Smaller than the burst of 20, so the cap already applies to the first step.
    ps.maxParticles = 8;
    ps.play();
    run(ps, 30);
    EXPECT_EQ(ps.particles().size(), 8u);
    // Room made later fills at the rate again, not with a catch-up clump.
    ps.clear();
    // clear() removes the particles but leaves the system playing, so this step sends again
    // without another play().
    run(ps, 1);
    EXPECT_EQ(ps.particles().size(), 8u) << "600/s fills eight places in a frame";
    // With the cap out of the way a frame is worth 600 / 60 = 10 particles. More than ten would
    // mean that those dropped while the system was full had been saved up.
    ps.maxParticles = 100;
    ps.clear();
    run(ps, 1);
    EXPECT_EQ(ps.particles().size(), 10u);
}

TEST(ParticleSystem, ParticlesFlyInTheirConeFallAndFade) {
    auto thrown = [](int burst, float spread) {
        ParticleSystem ps = longLived(0, burst);
        ps.lifetime = 1;
        ps.speed = 2;
        ps.direction = {1, 0};
        ps.spread = spread;
        ps.gravity = {0, -10};
        ps.startSize = 1;
        ps.endSize = 0;
        ps.startColor = {1, 1, 1, 1};
        ps.endColor = {0, 0, 1, 0};
        ps.material.color = {1, 0.5f, 1, 1};
        ps.play();
        // One very short step sends the burst and leaves the particles practically at the start of
        // their life of one second.
        run(ps, 1, 0.001f);
        return ps;
    };
    // spread is the full angle of the cone: 90 means 45 degrees to each side, so at speed 2 the x
    // part is at least 2 cos 45 = 1.41.
    ParticleSystem cone = thrown(200, 90);
    ASSERT_EQ(cone.particles().size(), 200u);
    bool above = false, below = false;
    for (const auto& p : cone.particles()) {
        // A step of gravity would add 0.01 to the fall, more than this tolerance allows for
        // slanted particles, so a particle must not be pulled in the very step that sends it.
        EXPECT_NEAR(glm::length(p.velocity), 2, 1e-4f);
        // Within 45 degrees either side of +x.
        EXPECT_GE(p.velocity.x, 2 * std::cos(glm::radians(45.f)) - 1e-4f);
        // A sideways speed beyond 0.5 out of 2 is more than 14 degrees off the axis, so both flags
        // need particles well to each side.
        above |= p.velocity.y > 0.5f;
        below |= p.velocity.y < -0.5f;
    }
    EXPECT_TRUE(above && below) << "the cone is filled, not one line";

    ParticleSystem straight = thrown(1, 0);
    run(straight, 50, 0.01f); // half its life
    const auto& p = straight.particles().at(0);
    EXPECT_NEAR(p.position.x, 1.0f, 1e-4f);
    // Fifty steps of 0.01 s add up to 1.225 or 1.275, depending on whether position or velocity is
    // moved first; the tolerance admits both. The x speed is constant and can be checked tightly.
    EXPECT_NEAR(p.position.y, -1.25f, 0.05f); // half of g t squared, near enough in steps
    EXPECT_NEAR(straight.sizeAt(p), 0.5f, 1e-4f);
    // Halfway between the two colours is (0.5, 0.5, 1, 0.5). The material then halves green to
    // 0.25 and leaves the rest.
    Color c = straight.colorAt(p);
    EXPECT_NEAR(c.r, 0.5f, 1e-4f);
    EXPECT_NEAR(c.g, 0.25f, 1e-4f) << "the material's tint multiplies in";
    EXPECT_NEAR(c.b, 1.0f, 1e-4f);
    EXPECT_NEAR(c.a, 0.5f, 1e-4f);
}

TEST(ParticleSystem, WorldSpaceStaysBehindLocalSpaceMovesWithTheEmitter) {
    for (bool world : {true, false}) {
        SCOPED_TRACE(world ? "world" : "local");
        ParticleSystem ps = longLived(0, 1);
        // Without a speed of its own, the particle's drawn place depends on the emitter alone.
        ps.speed = 0;
        ps.worldSpace = world;
        ps.play();
        ps.simulate(kFrame, {1, 2});
        // The burst left in the step before, at (1, 2). Moving the emitter now separates the two
        // modes: a world particle stays there, a local one is drawn at (4, 6).
        ps.simulate(kFrame, {4, 6});
        vec2 drawn = ps.worldPosition(ps.particles().at(0), {4, 6});
        EXPECT_EQ(drawn, world ? vec2(1, 2) : vec2(4, 6));
    }
}

TEST(ParticleSystem, AStepOfNoTimeChangesNothing) {
    ParticleSystem ps;
    ps.rate = 100;
    ps.burst = 3;
    ps.gravity = {0, -10};
    ps.play();
    ps.simulate(0, {0, 0});
    EXPECT_TRUE(ps.particles().empty()) << "the burst waits for time to move";
    run(ps, 5);
    // auto makes a copy, so the steps that follow cannot change what they are compared with.
    auto before = ps.particles();
    run(ps, 10, 0);
    ASSERT_EQ(ps.particles().size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(ps.particles()[i].position, before[i].position);
        EXPECT_EQ(ps.particles()[i].age, before[i].age);
    }
}

// ---- in the app ----

// Moves its object and starts its system from onFrame, and notes what a delayed call made in
// the same frame sees.
class Launcher : public Behaviour {
public:
    size_t seenByTimer = 0;
    void onFrame() override {
        // Acts once, in the second frame, which is the last one the test runs. The first frame
        // passes with the object still at the origin, so a burst from a stale place would show.
        if (app().frameCount() != 2) return;
        gameObject().transform().setPosition({5, 1, 0});
        gameObject().particles()->play();
        // A delay of 0 still runs within this frame. Had timers come before the particle step, the
        // count noted would be 0, not 2.
        callLater(0, [this] { seenByTimer = gameObject().particles()->particles().size(); });
    }
};

// A behaviour field holding a material, set from scene data.
class Looks : public Behaviour {
public:
    Material look;
    // The key under which scene data fills the material, with its picture given by name and its
    // colour as a hex string or numbers.
    void fields(FieldBinder& f) override { f("look", look); }
};

// Provides an app with a screen 100 px square, a picture named "dot" and the Looks behaviour
// registered, so that scene data can name both. makeApp also builds further apps on the same
// assets, to compare seeds or draw from a clean start. assets is declared before app and so
// outlives it.
struct Particles : ::testing::Test {
    test::TempAssets assets;
    std::unique_ptr<App> app;

    void SetUp() override { app = makeApp(1); }
    std::unique_ptr<App> makeApp(uint64_t seed) {
        AppConfig cfg;
        cfg.assetsDir = assets.root;
        cfg.seed = seed;
        cfg.screen = {100, 100};
        auto a = std::make_unique<App>(cfg);
        Image white(4, 4);
        // White leaves a tint unchanged when multiplied, so the drawing tests can compare against
        // pure colours.
        white.fill(Color::white());
        a->pictures().add("dot", white);
        a->registry().add<Looks>("Looks");
        return a;
    }
    // Adds an object whose particles stay where they are sent and outlive the test. The rate keeps
    // its default, so tests that want only a burst set it to 0. Objects all get the same name, so
    // tests with two emitters use front() and back(). References returned here are kept while more
    // objects are added, so a system must not move in memory.
    static ParticleSystem& emitter(App& a, vec3 at = {0, 0, 0}) {
        GameObject& o = a.createObject("Emitter");
        o.transform().setPosition(at);
        ParticleSystem& ps = o.addParticles();
        ps.lifetime = 100;
        ps.speed = 0;
        return ps;
    }
};

TEST_F(Particles, SimulatedAfterOnFrameFromWhereTheObjectIsThenTimersSeeIt) {
    ParticleSystem& ps = emitter(*app);
    ps.rate = 0;
    ps.burst = 2;
    GameObject& o = *app->find("Emitter");
    auto& l = app->addBehaviour<Launcher>(o);
    test::frames(*app, 2);
    ASSERT_EQ(ps.particles().size(), 2u);
    EXPECT_EQ(ps.particles()[0].position, vec2(5, 1)) << "the place onFrame left it in";
    EXPECT_EQ(l.seenByTimer, 2u) << "timers run after the systems";
}

TEST_F(Particles, PlayOnAwakeStartsOnTheFirstFrameHiddenObjectsFreeze) {
    ParticleSystem& now = emitter(*app);
    now.playOnAwake = true;
    now.rate = 60;
    ParticleSystem& hidden = emitter(*app);
    hidden.playOnAwake = true;
    // The newest object is last in the list, which makes this the one that holds the hidden
    // system.
    GameObject& hiddenObj = *app->objects().back();
    hiddenObj.setActive(false);
    EXPECT_FALSE(now.isPlaying());
    test::frames(*app, 1);
    EXPECT_TRUE(now.isPlaying());
    EXPECT_FALSE(hidden.isPlaying()) << "a hidden object has not had its first frame";

    hiddenObj.setActive(true);
    test::frames(*app, 1);
    EXPECT_TRUE(hidden.isPlaying());
    size_t sent = now.particles().size();
    float age = now.particles().at(0).age;
    // Stopped before hiding, so nothing new can be sent when the object shows again, and a system
    // found playing at the end could only have been woken a second time.
    now.stop();
    hidden.stop();
    app->objects().front()->setActive(false);
    test::frames(*app, 30);
    EXPECT_EQ(now.particles().size(), sent);
    EXPECT_EQ(now.particles()[0].age, age) << "frozen while hidden";
    app->objects().front()->setActive(true);
    test::frames(*app, 1);
    EXPECT_GT(now.particles()[0].age, age);
    EXPECT_FALSE(now.isPlaying()) << "showing again does not wake it a second time";
}

TEST_F(Particles, TimeScaleZeroHoldsEverything) {
    ParticleSystem& ps = emitter(*app);
    ps.rate = 60;
    ps.playOnAwake = true;
    test::frames(*app, 10);
    auto before = ps.particles();
    app->time().setTimeScale(0);
    test::frames(*app, 30);
    // At 60/s the thirty held frames would otherwise have sent thirty more particles.
    ASSERT_EQ(ps.particles().size(), before.size());
    EXPECT_EQ(ps.particles().back().age, before.back().age);
}

TEST_F(Particles, SeededPerObjectAndApartFromTheAppsDraws) {
    // Builds two emitters, runs one frame and returns the starting velocities in object order: the
    // first three are the first emitter's, the next three the second's. Directions are the only
    // random part, so equal lists mean equal sequences.
    auto spray = [](App& a) {
        std::vector<vec2> out;
        for (int i = 0; i < 2; ++i) {
            ParticleSystem& ps = emitter(a);
            ps.speed = 1;
            ps.burst = 3;
            ps.playOnAwake = true;
        }
        test::frames(a, 1);
        // Every object in these apps is an emitter, so particles() can be used without a null
        // check. Adding a plain object here would break that.
        for (auto& o : a.objects())
            for (const auto& p : o->particles()->particles())
                out.push_back(p.velocity);
        return out;
    };
    std::vector<vec2> first = spray(*app);
    auto again = makeApp(1);
    EXPECT_EQ(spray(*again), first) << "same seed, same run";
    EXPECT_NE(std::vector<vec2>(first.begin(), first.begin() + 3),
              std::vector<vec2>(first.begin() + 3, first.end()))
        << "two objects do not share a sequence";
    auto other = makeApp(2);
    EXPECT_NE(spray(*other), first);
    auto untouched = makeApp(1);
    // One app has seeded two systems and sent particles, the other has done nothing. An equal next
    // number shows that neither step drew from the app's own generator.
    EXPECT_EQ(app->random().next(), untouched->random().next()) << "the level's draws are kept";
}

TEST_F(Particles, ScenesAndTemplatesSetSystemsAndMaterialFields) {
    // The object's name comes from the template, which is why the scene entry below can leave it
    // out and still be found as "Puff".
    assets.write("templates/puff.json", R"({"name": "Puff",
        "particles": {"burst": 4, "playOnAwake": true, "worldSpace": false}})");
    assets.write("scenes/fx.json", R"({"objects": [
        {"name": "Trail", "particles": {"rate": 30, "burst": 2, "duration": 1.5,
            "playOnAwake": true, "maxParticles": 40, "lifetime": 0.8, "speed": 3, "spread": 45,
            "direction": [0, -1], "gravity": [0, -2], "startSize": 0.5, "endSize": 0.1,
            "startColor": "#ff0000", "endColor": [0, 0, 1, 0], "worldSpace": true,
            "material": {"picture": "dot", "color": [1, 1, 0, 1]}, "order": 3}},
        {"template": "puff", "position": [1, 2]},
        {"name": "Look", "behaviours": [{"type": "Looks",
            "fields": {"look": {"picture": "dot", "color": "#00ff00"}}}]}]})");
    app->loadSceneNow("fx");
    // The values are read before any frame has run, so they are exactly what loading set.
    ParticleSystem* t = app->find("Trail")->particles();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->rate, 30);
    EXPECT_EQ(t->burst, 2);
    EXPECT_EQ(t->duration, 1.5f);
    EXPECT_TRUE(t->playOnAwake);
    EXPECT_EQ(t->maxParticles, 40);
    EXPECT_EQ(t->lifetime, 0.8f);
    EXPECT_EQ(t->speed, 3);
    EXPECT_EQ(t->spread, 45);
    EXPECT_EQ(t->direction, vec2(0, -1));
    EXPECT_EQ(t->gravity, vec2(0, -2));
    EXPECT_EQ(t->startSize, 0.5f);
    EXPECT_EQ(t->endSize, 0.1f);
    // Colours can be written as a hex string, as here, or as a list of numbers, as for endColor.
    EXPECT_EQ(t->startColor, Color::red());
    EXPECT_EQ(t->endColor, Color(0, 0, 1, 0));
    EXPECT_TRUE(t->worldSpace);
    Material trailLook{app->pictures().find("dot"), Color(1, 1, 0, 1)};
    EXPECT_EQ(t->material, trailLook);
    EXPECT_EQ(t->order, 3);
    ParticleSystem* puff = app->find("Puff")->particles();
    ASSERT_NE(puff, nullptr);
    EXPECT_FALSE(puff->worldSpace);
    EXPECT_EQ(app->find("Look")->behaviour<Looks>()->look,
              (Material{app->pictures().find("dot"), Color::green()}));
    test::frames(*app, 1);
    // One frame is enough for the burst of 4, and it goes out only if playOnAwake was taken over
    // from the template.
    EXPECT_EQ(puff->particles().size(), 4u);
}

TEST_F(Particles, BadParticleDataIsOneLineNamingTheObjectAndKey) {
    struct Case {
        const char* particles;
        // A piece the error must contain, not the whole text; some cases leave off the end of the
        // sentence.
        const char* message;
    } cases[] = {
        {R"({"rates": 3})", "P: particles: unknown key 'rates'"},
        {R"({"rate": -1})", "P: particles: rate: expected a number from 0 to 1e+06, got -1"},
        {R"({"lifetime": -0.5})", "P: particles: lifetime: expected a number from 0"},
        {R"({"maxParticles": -4})",
         "P: particles: maxParticles: expected a whole number from 0 to 100000, got -4"},
        {R"({"rate": "fast"})", "P: particles: rate: expected a number, got a string"},
        {R"({"burst": 2.5})", "P: particles: burst: expected a whole number"},
        {R"({"worldSpace": 1})", "P: particles: worldSpace: expected true or false"},
        {R"({"direction": [1]})", "P: particles: direction: expected [x, y]"},
        {R"({"material": {"picture": "gone"}})",
         "P: particles: material: picture: unknown picture 'gone'"},
        {R"({"material": {"tint": "#ffffff"}})", "P: particles: material: unknown key 'tint'"},
        {R"(7)", "P: particles: expected an object"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.particles);
        std::string name = "bad" + std::to_string(n++); // scenes are cached by name
        assets.write("scenes/" + name + ".json",
                     std::string(R"({"objects": [{"name": "P", "particles": )") + c.particles +
                         "}]}");
        try {
            app->loadSceneNow(name);
            // Reached only when loading did not throw. It records a failure and the loop goes on,
            // so one run reports all the cases that load wrongly.
            ADD_FAILURE() << "loaded";
        } catch (const DataError& e) {
            std::string what = e.what();
            EXPECT_NE(what.find(name + ".json: P: particles"), std::string::npos) << what;
            EXPECT_NE(what.find(c.message), std::string::npos) << what;
            // The file, the object and the reason must all fit on one line, without a line break
            // anywhere.
            EXPECT_EQ(what.find('\n'), std::string::npos) << what;
        }
    }
    // A behaviour's material field is checked the same way.
    assets.write("scenes/badlook.json", R"({"objects": [{"name": "L", "behaviours": [
        {"type": "Looks", "fields": {"look": {"picture": 3}}}]}]})");
    try {
        app->loadSceneNow("badlook");
        ADD_FAILURE() << "loaded";
    } catch (const DataError& e) {
        // Here the path names the field and then the key inside the material, so nested data can
        // be traced to its place.
        EXPECT_NE(
            std::string(e.what()).find("field 'look': picture: expected a string, got a number"),
            std::string::npos)
            << e.what();
    }
}

// ---- drawing ----

struct DrawCase {
    const char* name;
    int spriteOrder;
    int particleOrder;
    bool spriteOnSameObject;
    bool red; // the particle's tint shows, not the sprite's blue
};

// The screen is 100 px square and the camera sees 10 units: 10 px a unit, (0, 0) in the middle.
TEST_F(Particles, ScreenshotsShowParticlesInTheirTintAndSortedAmongSprites) {
    // Together these fix the sorting: the higher order is on top; at equal order the later object
    // is, and Cover is made after Emitter; on one object the sprite covers the particles.
    const DrawCase cases[] = {
        {"ParticlesAbove", 0, 1, false, true},
        {"SpriteAbove", 1, 0, false, false},
        {"SameOrderLaterObjectAbove", 0, 0, false, false},
        {"SameObjectSpriteOverItsTrail", 0, 0, true, false},
    };
    for (const DrawCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto a = makeApp(1);
        // orthoSize is half the height seen, so 5 gives the 10 units.
        a->createObject("Camera").addCamera().orthoSize = 5;
        ParticleSystem& ps = emitter(*a, {2, 1, 0});
        ps.burst = 1;
        ps.rate = 0;
        // Equal start and end values keep the particle at 10 px and its colour white whatever its
        // age, so only the material's tint shows.
        ps.startSize = ps.endSize = 1;
        ps.startColor = ps.endColor = Color::white();
        ps.material = {a->pictures().find("dot"), Color::red()};
        ps.order = c.particleOrder;
        ps.playOnAwake = true;
        GameObject& cover = c.spriteOnSameObject ? *a->find("Emitter") : a->createObject("Cover");
        cover.transform().setPosition({2, 1, 0});
        SpriteRenderer& s = cover.addSprite();
        s.picture = a->pictures().find("dot");
        s.size = {0.4f, 0.4f};
        s.color = Color(0, 0, 1, 1);
        s.order = c.spriteOrder;
        test::frames(*a, 1);
        Image img;
        std::string err;
        ASSERT_TRUE(renderToImage(*a, img, &err)) << err;
        // The object at (2, 1) lands on pixel (70, 40), as rows count downwards. The particle
        // reaches 5 px from there and the sprite only 2, so the centre shows whichever is on top,
        // while 66 is covered by the particle alone.
        Color centre = img.at(70, 40), edge = img.at(66, 40), away = img.at(30, 60);
        EXPECT_EQ(edge, Color::red()) << "the particle covers its square";
        EXPECT_EQ(centre, c.red ? Color::red() : Color(0, 0, 1, 1));
        EXPECT_NE(away, Color::red());
    }
}

TEST_F(Particles, PlainSquaresWithoutAPictureNothingFromHiddenObjects) {
    app->createObject("Camera").addCamera().orthoSize = 5;
    // Its material is left without a picture, and at (-2, -1) it is drawn around pixel (30, 60).
    ParticleSystem& plain = emitter(*app, {-2, -1, 0});
    ParticleSystem& hidden = emitter(*app, {2, 1, 0});
    for (ParticleSystem* ps : {&plain, &hidden}) {
        ps->burst = 1;
        ps->rate = 0;
        ps->startSize = ps->endSize = 1;
        ps->startColor = ps->endColor = Color::green();
        ps->playOnAwake = true;
    }
    test::frames(*app, 1);
    // Hidden only after the frame that sent its particle, so the particle exists and the test is
    // about drawing, not about sending.
    app->objects().back()->setActive(false);
    Image img;
    std::string err;
    ASSERT_TRUE(renderToImage(*app, img, &err)) << err;
    EXPECT_EQ(img.at(30, 60), Color::green());
    EXPECT_NE(img.at(70, 40), Color::green()) << "a hidden object's particles are not drawn";
}

} // namespace
} // namespace hd

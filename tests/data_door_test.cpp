// Scene data from outside is refused where it is read: every value that would reach Box2D,
// the renderer or a behaviour out of its range is one line naming the file, the object and
// the key, and the failed build leaves nothing behind.
#include "launcher/game.h"
#include "physics/physics.h"
#include "test_support.h"
#include "world/app.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace hd {
namespace {

// Feeds broken scene JSON through an app's asset store and scene load and checks the DataError
// that comes back. Small builders wrap fragments into whole scene texts, three tables pair such
// texts with a part of the expected message, and one parameterized body runs them on a fresh app
// per case. That body also checks that no object or body survives the refused load. The separate
// tests after the tables cover template loops, a collider that starts disabled, and paths that are
// not regular files.
struct Refused {
    std::string scene;   // the whole file
    std::string message; // a part of the one-line error
    // GoogleTest finds this by argument-dependent lookup and prints a failing case by its expected
    // message, not by the scene text, which runs to many thousands of characters for the nested
    // case.
    friend void PrintTo(const Refused& r, std::ostream* os) { *os << r.message; }
};

// Plain text joining with no check of its argument, so the caller may pass one object, several
// separated by commas, or an empty string for an empty list.
std::string obj(const std::string& o) {
    return R"({"objects": [)" + o + "]}";
}

// A scene with one object under a dynamic body, `extra` merged into it.
std::string bodyWith(const std::string& extra) {
    // The base text leaves the object's outer brace open for the last piece to close. An empty
    // `extra` must add no comma, since JSON allows none before a closing brace. As this only
    // appends text, a key already in the base would appear twice rather than be replaced.
    return obj(R"({"name": "B", "body": {"type": "dynamic"}, "colliders": [{}])" +
               (extra.empty() ? "" : ", " + extra) + "}");
}

// Depth 2 gives D holding D holding an empty object, so the scene is depth + 1 levels deep. The
// text is built by loops, so a depth of 10000 costs this helper no call stack.
std::string nested(int depth) {
    std::string s;
    for (int i = 0; i < depth; ++i)
        s += R"({"name": "D", "children": [)";
    s += "{}";
    for (int i = 0; i < depth; ++i)
        s += "]}";
    return obj(s);
}

// `copies` objects named B, each with `n` of `item` in its list `key`.
std::string listed(const std::string& key, const std::string& item, int n, int copies = 1) {
    // The list text is built once and shared by the copies, so the scene holds n times `copies`
    // items in total.
    std::string list;
    for (int i = 0; i < n; ++i)
        list += std::string(i ? ", " : "") + item;
    std::string objects;
    for (int i = 0; i < copies; ++i)
        objects +=
            std::string(i ? ", " : "") + R"({"name": "B", ")" + key + R"(": [)" + list + "]}";
    return obj(objects);
}

// GoogleTest makes a new fixture for each parameter, so what one refused scene might leave in its
// app cannot change the counts seen by the next case.
class SceneDataAtTheDoor : public ::testing::TestWithParam<Refused> {
protected:
    void SetUp() override {
        // Must come before the app is made, so that the app is built with the audio device already
        // disallowed.
        audio::setDeviceAllowed(false);
        app = makeGameApp(1, {540, 960});
    }
    std::unique_ptr<App> app;
};

TEST_P(SceneDataAtTheDoor, IsRefusedInOneLineNamingTheFileObjectAndKey) {
    const Refused& c = GetParam();
    try {
        // Both calls sit inside the try, so a case passes whether the text is refused when it is
        // put or when it is loaded. The last argument is the file name the error has to begin
        // with.
        app->assets().putScene("bad", c.scene, "bad.json");
        app->loadSceneNow("bad");
        // FAIL records the failure and returns from the test, so a scene that loads skips the
        // checks below.
        FAIL() << "loaded";
    } catch (const DataError& e) {
        std::string what = e.what();
        // Searching backwards from position 0 can match only at the very start, which makes this a
        // prefix test.
        EXPECT_EQ(what.rfind("bad.json", 0), 0u) << what;
        EXPECT_NE(what.find(c.message), std::string::npos) << what;
        EXPECT_EQ(what.find('\n'), std::string::npos) << what;
        // The bound matters for the huge inputs: an error that quoted the 10000-level scene would
        // break it.
        EXPECT_LT(what.size(), 400u) << what;
    }
    // Reached only after a DataError was caught. Some cases fail on a later part of the scene,
    // such as a child or a second collider, so whatever was built before the fault has to be gone
    // too.
    EXPECT_EQ(app->objectCount(), 0u);
    EXPECT_EQ(app->physics().bodyCount(), 0);
}

// The child's own position of 1000 is within the allowed 100000, but the parent's scale turns it
// into 1000 * 10000 = 10,000,000 in the world. Only a check of the combined pose can refuse it.
const std::string kBodyOutsideTheWorld = obj(R"({"name": "P", "scale": [10000, 10000], "children": [
           {"name": "C", "position": [1000, 0], "colliders": [{}]}]})");

// Values of 1e39 are valid doubles but exceed the largest float, about 3.4e38, so they would turn
// infinite if narrowed before the range check. The second offset case is a matter of length: (1,
// 0.5) is about 1.118 long, over 100 * 0.01 = 1, though neither component alone exceeds 1. Indexes
// such as colliders[1] count from zero in file order, and a child is named by its path, as in P/C.
INSTANTIATE_TEST_SUITE_P(
    Physics, SceneDataAtTheDoor,
    ::testing::Values(
        Refused{obj(R"({"name": "B", "body": {"linearDamping": -1}})"),
                "B: body: linearDamping: expected a number from 0 to 1000, got -1"},
        Refused{obj(R"({"name": "B", "body": {"angularDamping": -0.5}})"),
                "B: body: angularDamping: expected a number from 0"},
        Refused{obj(R"({"name": "B", "colliders": [{"size": [0, 0.25]}]})"),
                "B: colliders[0]: size: expected a number from 0.01 to 10000, got 0"},
        Refused{obj(R"({"name": "B", "colliders": [{}, {"size": [-0.5, 0.5]}]})"),
                "B: colliders[1]: size: expected a number from 0.01"},
        Refused{obj(R"({"name": "B", "colliders": [{"size": [1e-4, 1e-4]}]})"), "got 0.0001"},
        Refused{obj(R"({"name": "B", "colliders": [{"shape": "circle", "radius": 1e39}]})"),
                "B: colliders[0]: radius: expected a number from 0.005 to 10000, got 1e+39"},
        Refused{obj(R"({"name": "B", "body": {"type": "dynamic"}, "colliders": [
                       {"shape": "circle", "radius": 0.005, "offset": [100000, 0]}]})"),
                "B: colliders[0]: offset: a collider may sit at most 100 times its own size"},
        Refused{obj(R"({"name": "B", "colliders": [
                       {"size": [0.01, 0.01], "offset": [1, 0.5]}]})"),
                "B: colliders[0]: offset"},
        Refused{obj(R"({"name": "B", "colliders": [{"density": 1e-38}]})"),
                "B: colliders[0]: density: expected 0 or a number from 0.001"},
        Refused{obj(R"({"name": "B", "colliders": [{"density": 1e39}]})"),
                "B: colliders[0]: density"},
        Refused{obj(R"({"name": "B", "colliders": [{"friction": -1}]})"),
                "B: colliders[0]: friction"},
        Refused{obj(R"({"name": "B", "body": {"type": "dynamic", "mass": 1e39}})"),
                "B: body: mass: expected a number from 0.001 to 1e+06, got 1e+39"},
        Refused{obj(R"({"name": "B", "body": {"type": "dynamic", "mass": 0}})"), "B: body: mass"},
        Refused{obj(R"({"name": "B", "body": {"type": "floating"}})"),
                "B: body: type: expected one of dynamic, kinematic, static, got 'floating'"},
        Refused{obj(R"({"name": "B", "position": [0, 1e39], "colliders": [{}]})"),
                "B: position: expected a number from -100000 to 100000, got 1e+39"},
        Refused{obj(R"({"name": "B", "rotation": 1e39, "colliders": [{}]})"), "B: rotation"},
        Refused{kBodyOutsideTheWorld, "P/C: position: the body lies outside the world"},
        Refused{bodyWith(R"("hinge": {"connected": "B"})"),
                "B: hinge: connected: an object cannot be hinged to itself"},
        Refused{bodyWith(R"("hinge": {"connected": "Nobody"})"),
                "B: hinge: connected: no object with a body named 'Nobody'"},
        Refused{bodyWith(R"("hinge": "x")"), "B: hinge: expected an object, got a string"},
        Refused{bodyWith(R"("hinge": {"limits": [30, -30]})"),
                "B: hinge: limits: the lower limit is above the upper"},
        Refused{obj(R"({"name": "B", "hinge": {}})"),
                "B: hinge: a hinge needs a body on its object"},
        Refused{R"({"objects": [], "physics": 5})", "bad.json: physics: expected an object"},
        Refused{R"({"objects": [], "physics": {"gravity": [0, -1e39]}})", "physics: gravity"}));

// The integer cases sit at the edges of the number types: 2147483648 is one past the largest
// 32-bit int, and the particle counts use the smallest signed and the largest unsigned 64-bit
// values. 2147483647 fits an int and is still refused by the limit of 100000. 1e10 is refused as
// not whole because of how it is written, and a visible flag of 1 is not taken for true.
INSTANTIATE_TEST_SUITE_P(
    Components, SceneDataAtTheDoor,
    ::testing::Values(
        Refused{obj(R"({"name": "S", "sprite": {"order": 1e10}})"),
                "S: sprite: order: expected a whole number, got 1e+10"},
        Refused{obj(R"({"name": "S", "sprite": {"order": 2147483648}})"),
                "S: sprite: order: expected a whole number from -1000000 to 1000000"},
        Refused{obj(R"({"name": "S", "sprite": {"tiling": [1e6, 1]}})"), "S: sprite: tiling"},
        Refused{obj(R"({"name": "S", "sprite": {"color": [2, 0, 0]}})"),
                "S: sprite: color: expected a number from 0 to 1"},
        Refused{obj(R"({"name": "S", "sprite": {"visible": 1}})"),
                "S: sprite: visible: expected true or false"},
        Refused{obj(R"({"name": "U", "canvas": {"order": 1e10}})"), "U: canvas: order"},
        Refused{obj(R"({"name": "C", "camera": "x"})"),
                "C: camera: expected an object, got a string"},
        Refused{obj(R"({"name": "C", "camera": {"size": 0}})"), "C: camera: size"},
        Refused{obj(R"({"name": "U", "canvas": {}, "children": [
                       {"name": "T", "text": {"size": 1e6}}]})"),
                "U/T: text: size"},
        Refused{obj(R"({"name": "P", "particles": {"maxParticles": -9223372036854775808}})"),
                "P: particles: maxParticles: expected a whole number from 0 to 100000"},
        Refused{obj(R"({"name": "P", "particles": {"burst": 18446744073709551615}})"),
                "P: particles: burst: expected a whole number from 0 to 100000"},
        Refused{obj(R"({"name": "P", "particles": {"burst": 2147483647}})"), "P: particles: burst"},
        Refused{obj(R"({"name": "A", "audio": {"volume": 1e39}})"), "A: audio: volume"}));

// Limits per object and per build are told apart by the counts: 17 colliders break the first,
// while 70 objects with 16 each stay within it and reach 1120 in total. The repeat cases depend on
// the real templates: chunkFrame must hold more than 3 objects and coin3x3 more than 5 behaviours
// to pass 1000. With a step of 60000 the third copy is 120000 away, past the edge at 100000. The
// name N\nM decodes to a real line break, which the message must show escaped. 4294967296 is 2 to
// the 32nd and would wrap to 0 in 32 bits.
INSTANTIATE_TEST_SUITE_P(
    Structure, SceneDataAtTheDoor,
    ::testing::Values(
        Refused{R"({"objects": [], "x": 1e999})", "bad.json: number overflow"},
        Refused{R"({"objects": [], "extra": 1})", "bad.json: unknown key 'extra'"},
        Refused{nested(10000), "objects nest more than 64 deep"},
        Refused{obj(R"({"template": "chunkFrame", "repeat": 300})"),
                "bad.json: more than 1000 objects in one build"},
        Refused{listed("behaviours", R"({"type": "destroyOnTouch"})", 17),
                "B: behaviours: more than 16 on one object"},
        Refused{listed("colliders", "{}", 17), "B: colliders: more than 16 on one object"},
        Refused{obj(R"({"template": "coin3x3", "repeat": 200})"),
                "bad.json: more than 1000 behaviours in one build"},
        Refused{listed("colliders", "{}", 16, 70),
                "bad.json: more than 1000 colliders in one build"},
        Refused{obj(R"({"template": "coin3x3", "repeat": 0})"),
                "(template coin3x3): repeat: expected a whole number from 1 to 1000, got 0"},
        Refused{obj(R"({"template": "coin3x3", "repeat": 3, "step": [6e4, 0]})"),
                "(template coin3x3): step: the last copy lies outside the world"},
        Refused{obj(R"({"template": "coin3x3", "active": "no"})"),
                "(template coin3x3): active: expected true or false"},
        Refused{obj(R"({"name": "N\nM", "sprite": 3})"), "N\\nM: sprite: expected an object"},
        Refused{obj(R"({"name": "B", "behaviours": [{"type": "blade", "enabled": "yes"}]})"),
                "B: behaviour 'blade': enabled: expected true or false"},
        Refused{obj(R"({"name": "B", "behaviours": [
                       {"type": "blade", "fields": {"speed": 4294967296}}]})"),
                "B: behaviour 'blade': field 'speed': expected a whole number from"},
        Refused{obj(R"({"name": "B", "behaviours": [
                       {"type": "coinCode", "fields": {"speed": 1e39}}]})"),
                "B: behaviour 'coinCode': field 'speed': expected a number from"}));

// A template that holds itself through another is named as the one at fault, however deep
// the loop would have gone first.
TEST(SceneData, ATemplateContainingItselfIsNamed) {
    audio::setDeviceAllowed(false);
    auto app = makeGameApp(1, {540, 960});
    // Put while pong does not exist yet, so the test relies on template references being followed
    // at load time and not when the text is put.
    app->assets().putTemplate("ping", R"({"name": "Ping", "children": [{"template": "pong"}]})",
                              "ping.json");
    app->assets().putTemplate("pong", R"({"name": "Pong", "children": [{"template": "ping"}]})",
                              "pong.json");
    app->assets().putScene("loop", obj(R"({"template": "ping"})"), "loop.json");
    try {
        app->loadSceneNow("loop");
        FAIL() << "loaded";
    } catch (const DataError& e) {
        // The load goes from the scene to ping, then to its child pong, whose child asks for ping
        // again while ping is still open. The error carries the file and path of that second
        // request, hence pong.json. The whole text is compared here, not a part.
        EXPECT_STREQ(e.what(), "pong.json: Pong/(template ping): template 'ping' contains itself");
    }
    EXPECT_EQ(app->objectCount(), 0u);
}

// A collider written as switched off starts so, rather than the flag being read and dropped.
TEST(SceneData, AColliderCanStartSwitchedOff) {
    audio::setDeviceAllowed(false);
    auto app = makeGameApp(1, {540, 960});
    // The first collider keeps its defaults, so the test also shows that the flag touches only the
    // collider that carries it.
    app->assets().putScene("off", obj(R"({"name": "B", "colliders": [{}, {"enabled": false}]})"),
                           "off.json");
    app->loadSceneNow("off");
    GameObject* b = app->find("B");
    // The scene gives B no body key, so this expects colliders alone to bring a body. It is an
    // ASSERT because the next lines dereference both pointers.
    ASSERT_TRUE(b && b->body());
    EXPECT_TRUE(b->body()->collider(0)->enabled());
    EXPECT_FALSE(b->body()->collider(1)->enabled());
}

// A folder or a pipe where a data file should be is refused instead of read for ever.
TEST(SceneData, AFileThatIsNotARegularFileIsRefused) {
    test::TempAssets assets;
    ASSERT_EQ(mkdir((assets.root + "/templates/dir.json").c_str(), 0755), 0);
    // Opening a pipe for reading normally blocks until a writer appears, and none does here. A
    // loader that opened it that way before checking its kind would hang this test instead of
    // failing it.
    ASSERT_EQ(mkfifo((assets.root + "/templates/pipe.json").c_str(), 0644), 0);
    for (const char* name : {"dir", "pipe"}) {
        AppConfig cfg;
        cfg.assetsDir = assets.root;
        App app(cfg);
        // The same scene file is rewritten on each pass to name the other template. The app is new
        // on each pass, so it cannot hold the earlier text.
        assets.write("scenes/s.json", obj(R"({"template": ")" + std::string(name) + R"("})"));
        try {
            app.loadSceneNow("s");
            // Unlike FAIL this does not return, so the pipe is still tried if the folder was
            // wrongly loaded.
            ADD_FAILURE() << name << " loaded";
        } catch (const DataError& e) {
            EXPECT_NE(std::string(e.what()).find(std::string(name) +
                                                 ".json: cannot read: not a regular file"),
                      std::string::npos)
                << e.what();
        }
    }
}

} // namespace
} // namespace hd

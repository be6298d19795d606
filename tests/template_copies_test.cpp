// Copies of a template after the first are made from what the first build read: they must
// come out as that build would have made them, and what depends on where a copy lands or on
// the scene around it is still checked for every copy.
#include "base/log.h"
#include "media/image.h"
#include "media/particles.h"
#include "physics/physics.h"
#include "test_support.h"
#include "world/app.h"

#include <gtest/gtest.h>

#include <sstream>

namespace hd {
namespace {

// Fields of most kinds, some left at their defaults by the data.
class Holder : public Behaviour {
public:
    int count = 1;
    // The rack's data leaves this out, so a copy of the rack must still read 2.
    float speed = 2;
    std::string label = "unset";
    Color tint = Color::white();
    // Starts with one entry while the rack gives three, so a printed size of 3 shows that the data
    // replaced the list; appending would give 4.
    std::vector<int> steps{9};
    std::vector<float> spare{0.5f}; // never set by the data
    TemplateRef spawn;
    Ref<GameObject> target;
    std::vector<Ref<GameObject>> targets;
    // These strings are the keys a template uses under "fields", so renaming one here means
    // changing the templates in SetUp and the messages the tests expect.
    void fields(FieldBinder& f) override {
        f("count", count);
        f("speed", speed);
        f("label", label);
        f("tint", tint);
        f("steps", steps);
        f("spare", spare);
        f("spawn", spawn);
        f("target", target);
        f("targets", targets);
    }
};

struct TemplateCopies : ::testing::Test {
    test::TempAssets assets;
    // Declared after assets, so it is destroyed first, while the folder it reads from still
    // exists.
    std::unique_ptr<App> app;

    void SetUp() override {
        assets.write("templates/pin.json", R"({"name": "Pin", "tag": "pin",
            "sprite": {"picture": "dot", "size": [0.5, 0.5], "order": 3, "visible": false},
            "colliders": [{"shape": "circle", "radius": 0.2, "trigger": true}]})");
        // Gives a copy one of each thing describe() prints. The pin entry with repeat 3 makes
        // three active pins, and the Spare entry makes a fourth that keeps the pin's tag but is
        // inactive.
        assets.write("templates/rack.json", R"({"name": "Rack", "tag": "rack", "scale": [2, 1, 1],
            "audio": {"clip": "ding", "volume": 0.5},
            "particles": {"rate": 5, "lifetime": 2},
            "body": {"type": "kinematic"},
            "colliders": [{"shape": "box", "size": [3, 1]},
                          {"shape": "box", "size": [1, 1], "enabled": false}],
            "behaviours": [{"type": "Holder", "enabled": false, "fields": {
                "count": 4, "label": "rack", "tint": [1, 0, 0, 1], "steps": [1, 2, 3],
                "spawn": "pin", "target": "Head", "targets": ["Head", null, "Pin"]}}],
            "children": [
                {"name": "Head", "position": [0, 1], "rotation": 30,
                 "sprite": {"picture": "dot"}},
                {"template": "pin", "position": [-1, 0], "step": [1, 0], "repeat": 3},
                {"template": "pin", "name": "Spare", "active": false, "position": [0, -1]}]})");
        AppConfig cfg;
        cfg.assetsDir = assets.root;
        app = std::make_unique<App>(cfg);
        // The type, picture and clip that the templates name are in place before a test makes its
        // first copy.
        app->registry().add<Holder>("Holder");
        app->pictures().add("dot", Image(4, 4));
        app->clips().add("ding", AudioClip{});
    }

    GameObject* copy(const std::string& templ, vec3 at) {
        return app->instantiate(app->assets().templ(templ), at);
    }

    // Everything a copy is made of, placed relative to its root.
    static std::string describe(GameObject& root) {
        std::ostringstream out;
        // The root's own position is passed down the whole recursion as the origin, so copies made
        // at different places can give the same text.
        describe(out, root, root.transform().position(), "");
        return out.str();
    }
    static void describe(std::ostringstream& out, GameObject& o, vec3 origin,
                         const std::string& indent) {
        // World position less the root's. The tests place racks at whole coordinates, so the
        // subtraction is exact and leaves no rounding to upset the text comparison.
        vec3 p = o.transform().position() - origin;
        out << indent << o.name() << " tag=" << o.tag() << " at=" << p.x << "," << p.y
            << " turn=" << angleZ(o.transform().rotation())
            << " scale=" << o.transform().lossyScale().x << " active=" << o.activeSelf()
            << " shown=" << o.activeInHierarchy() << "\n";
        // A part gets a line only if the object has it, so a copy with a part missing or one too
        // many differs in its text.
        if (SpriteRenderer* s = o.sprite())
            out << indent << " sprite " << s->picture.id << " " << s->size.x << " " << s->order
                << " visible=" << s->visible() << "\n";
        if (AudioSource* a = o.audio()) out << indent << " audio " << a->volume << "\n";
        if (ParticleSystem* ps = o.particles())
            out << indent << " particles " << ps->rate << " " << ps->lifetime << "\n";
        // Each collider prints as shape, enabled, trigger. The rack's kinematic body with a live
        // box and a disabled one reads "body 1 [0 1 0] [0 0 0]".
        if (RigidBody* b = o.body()) {
            out << indent << " body " << static_cast<int>(b->type());
            for (const auto& c : b->colliders())
                out << " [" << static_cast<int>(c->shape().shape) << " " << c->enabled() << " "
                    << c->isTrigger() << "]";
            out << "\n";
        }
        if (Holder* h = o.behaviour<Holder>()) {
            // Only the green of the tint is printed, which is enough here: the default white gives
            // 1 and the rack's red gives 0.
            out << indent << " holder " << h->enabled << " " << h->count << " " << h->speed << " "
                << h->label << " " << h->tint.g << " " << h->steps.size() << " " << h->spare.size()
                << " " << (h->spawn ? (*h->spawn).name : "-") << " ";
            // Tells whether a reference stays inside the copy. A second rack still pointing at the
            // first one's Head would print "Head(elsewhere)" and fail the comparison, though the
            // name is right.
            auto where = [&](const Ref<GameObject>& r) -> std::string {
                GameObject* g = r.get();
                if (!g) return "none";
                bool mine = false;
                // Climbs from the referenced object itself, so a reference to the holder's own
                // object also counts as its own.
                for (GameObject* up = g; up; up = up->parent())
                    mine = mine || up == &o;
                return g->name() + (mine ? "(own)" : "(elsewhere)");
            };
            out << where(h->target);
            for (const auto& r : h->targets)
                out << " " << where(r);
            out << "\n";
        }
        // Children are printed in their stored order and indented by depth, so a changed order or
        // nesting shows up as well.
        for (Transform* c : o.transform().children())
            describe(out, c->gameObject(), origin, indent + "  ");
    }

    // What instantiate says on the log when it refuses a copy.
    std::string refusal(const std::string& templ, vec3 at, GameObject** made) {
        // Logging is on only around the copy and is off afterwards, whatever it was before. The
        // capture starts before the copy and is read once, which also ends it.
        log::setEnabled(true);
        testing::internal::CaptureStderr();
        *made = copy(templ, at);
        std::string said = testing::internal::GetCapturedStderr();
        log::setEnabled(false);
        return said;
    }
};

TEST_F(TemplateCopies, EveryCopyIsMadeAsTheFirstWasBuilt) {
    GameObject* first = copy("rack", {0, 0, 0});
    ASSERT_NE(first, nullptr);
    // Taken before any other copy exists, this text is the standard for the later ones.
    std::string built = describe(*first);
    // The first copy is what the data says, so the comparison below means something.
    for (const char* part : {"Rack tag=rack", "scale=2", "audio 0.5", "particles 5 2",
                             "body 1 [0 1 0] [0 0 0]", "holder 0 4 2 rack 0 3 1 pin Head(own)",
                             "none Pin(own)", "Spare tag=pin", "active=0", "visible=0"})
        EXPECT_NE(built.find(part), std::string::npos) << part << " in\n" << built;

    for (vec3 at : {vec3(5, -20, 0), vec3(-3, 7, 0)}) {
        GameObject* again = copy("rack", at);
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->transform().position(), at);
        EXPECT_EQ(describe(*again), built);
        // The text holds only names, so the pointers are compared too.
        EXPECT_NE(again->behaviour<Holder>()->target.get(),
                  first->behaviour<Holder>()->target.get())
            << "each copy finds its own objects";
    }
    // Hidden parts have no live body, whichever way the copy was made.
    test::frames(*app, 1);
    // Three racks with three active pins each make 9. The inactive Spare in each carries the same
    // tag but is not counted; with them it would be 12.
    EXPECT_EQ(app->findAllWithTag("pin").size(), 9u);
    EXPECT_EQ(app->findAllWithTag("rack").size(), 3u);
}

TEST_F(TemplateCopies, WhatDependsOnTheCopysPlaceIsCheckedForEveryCopy) {
    // The target is an object of the scene, not a part of the template, so whether it resolves can
    // change between two copies.
    assets.write("templates/tied.json", R"({"name": "Tied", "colliders": [{"size": [1, 1]}],
        "behaviours": [{"type": "Holder", "fields": {"target": "Anchor"}}]})");
    // Must exist before the first copy, which would otherwise be refused for want of its target.
    GameObject& anchor = app->createObject("Anchor");
    ASSERT_NE(copy("tied", {0, 0, 0}), nullptr);
    // Counted with the anchor and one good copy in place, so objects is 2. The first case must
    // leave 2 and the second 1, since the anchor itself is gone by then.
    const size_t objects = app->objectCount();
    const int bodies = app->physics().bodyCount();

    struct Case {
        const char* why;
        vec3 at;
        bool anchorGone;
        const char* message;
    };
    // The order matters: the anchor is not made again, so a case that needs it has to come before
    // the one that destroys it.
    const Case cases[] = {
        {"lands outside the world",
         {0, 2e6f, 0},
         false,
         "tied.json: Tied: position: the body lies outside the world"},
        {"names an object no longer there",
         {0, 0, 0},
         true,
         "tied.json: Tied: behaviour 'Holder': field 'target': no object named 'Anchor'"},
    };
    for (const Case& c : cases) {
        if (c.anchorGone) app->destroy(anchor);
        // Lets the destroyed anchor leave the world before the copy looks for it by name.
        test::frames(*app, 1);
        GameObject* made = nullptr;
        std::string said = refusal("tied", c.at, &made);
        EXPECT_EQ(made, nullptr) << c.why;
        EXPECT_NE(said.find(c.message), std::string::npos) << c.why << ": " << said;
        test::frames(*app, 1);
        EXPECT_EQ(app->objectCount(), objects - (c.anchorGone ? 1 : 0)) << c.why;
        // No allowance for the anchor here, since it has no body.
        EXPECT_EQ(app->physics().bodyCount(), bodies) << c.why;
    }
}

TEST_F(TemplateCopies, ABadTemplateIsRefusedAlikeEveryTime) {
    assets.write("templates/bent.json",
                 R"({"name": "Bent", "children": [{"name": "Leg", "sprite": {"size": "wide"}}]})");
    // The first pass only records the message, and its comparison holds trivially; the second pass
    // is the one that proves the refusals alike.
    std::string firstSaid;
    for (int i = 0; i < 2; ++i) {
        GameObject* made = nullptr;
        std::string said = refusal("bent", {0, 0, 0}, &made);
        EXPECT_EQ(made, nullptr);
        EXPECT_NE(said.find("bent.json: Bent/Leg: sprite: size"), std::string::npos) << said;
        if (i == 0) firstSaid = said;
        EXPECT_EQ(said, firstSaid);
    }
    // Counted without running a frame, so neither Bent nor its Leg may linger after the refusal.
    EXPECT_EQ(app->objectCount(), 0u);
}

TEST_F(TemplateCopies, ATemplatePutAgainIsCopiedAsItNowReads) {
    // Replaced in memory after copies of it were made: what was learnt from the old one
    // (its prototype, that it was checked) must not stand for the new one, even where the
    // new one lands at the old one's address.
    for (const char* tag : {"first", "second", "third"}) {
        // Only the tag differs between the three texts, so the tag of a copy tells which text it
        // was made from.
        std::string text = std::string(R"({"name": "Swap", "tag": ")") + tag +
                           R"(", "colliders": [{"size": [1, 1]}]})";
        app->assets().putTemplate("swap", text, "swap.json");
        // Two copies of each text: the first follows the replacement directly, the second comes
        // after a copy of the new text has been made.
        for (int i = 0; i < 2; ++i) {
            GameObject* made = copy("swap", {0, float(i), 0});
            ASSERT_NE(made, nullptr) << tag;
            EXPECT_EQ(made->tag(), tag);
        }
    }
}

} // namespace
} // namespace hd

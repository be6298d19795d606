#pragma once
// Small helpers for driving a headless app in tests.
#include "launcher/game.h"
#include "world/app.h"

#include <cstring>
#include <fstream>
#include <string>
#include <unistd.h>

namespace hd::test {

constexpr float kFrame = 1.0f / 60.0f;

inline void frames(App& app, int n, const std::vector<InputEvent>& first = {}) {
    for (int i = 0; i < n; ++i)
        app.frame(kFrame, i == 0 ? first : std::vector<InputEvent>{});
}

inline InputEvent touch(TouchAction a, int finger, float x, float y) {
    InputEvent e;
    e.kind = InputEvent::Kind::Touch;
    e.action = a;
    e.finger = finger;
    e.position = {x, y};
    return e;
}

// Every object's world pose, active flag and tag, mixed into one figure.
inline uint64_t hashWorld(App& app) {
    uint64_t h = 1469598103934665603ULL;
    auto mixBits = [&](uint32_t bits) { h = (h ^ bits) * 1099511628211ULL; };
    auto mix = [&](float v) {
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        mixBits(bits);
    };
    for (auto& o : app.objects()) {
        if (o->destroyed()) continue;
        const Transform& t = o->transform();
        vec3 p = t.position(), s = t.lossyScale();
        quat q = t.rotation();
        for (float v : {p.x, p.y, p.z, q.w, q.x, q.y, q.z, s.x, s.y, s.z})
            mix(v);
        mixBits(o->activeInHierarchy() ? 1 : 0);
        for (char c : o->tag())
            mixBits(static_cast<unsigned char>(c));
    }
    return h;
}

// A scratch folder with assets/templates and assets/scenes for data written by a test.
struct TempAssets {
    std::string root;
    TempAssets() {
        char tmpl[] = "/tmp/huedrop-test-XXXXXX";
        root = mkdtemp(tmpl);
        std::system(("mkdir -p " + root + "/templates " + root + "/scenes").c_str());
    }
    ~TempAssets() { std::system(("rm -rf " + root).c_str()); }
    void write(const std::string& rel, const std::string& text) const {
        std::ofstream(root + "/" + rel) << text;
    }
    // The game's own scenes, templates and settings, for a start that checks every scene it
    // can open.
    void copyGame() const { std::system(("cp -r " HUEDROP_ASSETS_DIR "/. " + root).c_str()); }
};

} // namespace hd::test

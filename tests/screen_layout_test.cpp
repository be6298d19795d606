// What a thumb meets on a small phone: every control of every screen big enough to hit, and
// every label inside its button with room to spare. Walked over the real scenes, hidden
// panels included, at the smallest screen the game is shaped for.
#include "game_session.h"
#include "screen/ui_render.h"
#include "world/ui.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace hd::test {
namespace {

constexpr glm::ivec2 kSmall{540, 960};
constexpr float kThumb = 48; // pixels, both ways
// Between a label's ends and its button's edges: a quarter of the button's height keeps
// the text off a pill's round ends, and never less than a few pixels.
float paddingFor(vec2 size) {
    return std::max(6.f, size.y / 4);
}

bool isControl(const GameObject& o) {
    return o.button() || o.toggle() || (o.slider() && o.slider()->interactable);
}

// The texts a control wears: those below it that no nearer control owns.
void labelsOf(GameObject& o, std::vector<GameObject*>& out) {
    for (Transform* c : o.transform().children()) {
        GameObject& child = c->gameObject();
        if (isControl(child)) continue;
        if (child.text() && !child.text()->text.empty()) out.push_back(&child);
        labelsOf(child, out);
    }
}

std::string where(const App& app, const GameObject& o) {
    return app.activeSceneName() + "/" + o.name();
}

class ScreenLayout : public testing::TestWithParam<const char*> {};

TEST_P(ScreenLayout, ControlsTakeAThumbAndLabelsFitTheirButtons) {
    Session g(GetParam());
    g.step(3); // the screens' first frames write their texts
    ASSERT_EQ(g.app->input().screenSize(), kSmall);
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, kSmall.x, kSmall.y, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
    ASSERT_TRUE(r) << SDL_GetError();
    int controls = 0;
    {
        TextCache texts(r);
        for (const auto& owned : g.app->objects()) {
            GameObject& o = *owned;
            if (o.destroyed() || !isControl(o)) continue;
            vec2 lo, hi;
            if (!uiScreenRect(o, kSmall, lo, hi)) continue;
            ++controls;
            vec2 size = hi - lo;
            EXPECT_GE(size.x, kThumb) << where(*g.app, o) << " is " << size.x << " wide";
            EXPECT_GE(size.y, kThumb) << where(*g.app, o) << " is " << size.y << " high";
            std::vector<GameObject*> labels;
            labelsOf(o, labels);
            for (GameObject* l : labels) {
                const TextWidget& t = *l->text();
                if (t.wrap) continue; // a wrapped text breaks to its box
                UiBox box;
                ASSERT_TRUE(uiBoxOf(*l, kSmall, box));
                vec2 tlo = box.screenMin(), thi = box.screenMax();
                float mid = (tlo.y + thi.y) / 2;
                if (mid < lo.y || mid > hi.y) continue; // a caption under its button
                glm::ivec2 drawn;
                int px = static_cast<int>(std::lround(t.fontSize * std::abs(box.unit.y)));
                ASSERT_TRUE(texts.get(t.text, px, t.bold, t.align, drawn));
                float w = static_cast<float>(drawn.x);
                float left = t.align == TextAlign::Left    ? tlo.x
                             : t.align == TextAlign::Right ? thi.x - w
                                                           : (tlo.x + thi.x - w) / 2;
                EXPECT_GE(left, lo.x + paddingFor(size))
                    << where(*g.app, *l) << " \"" << t.text << "\" runs into its button's left";
                EXPECT_LE(left + w, hi.x - paddingFor(size))
                    << where(*g.app, *l) << " \"" << t.text << "\" runs into its button's right";
            }
        }
    }
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(surface);
    EXPECT_GT(controls, 0) << "the walk found the screen's controls";
}

INSTANTIATE_TEST_SUITE_P(EveryScreen, ScreenLayout,
                         testing::Values("Home", "Shop", "Skin", "endlessMode"));

} // namespace
} // namespace hd::test

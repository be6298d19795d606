#pragma once
// A part of a chunk that joins only from a given chunk of the run on. A first run teaches the
// colours with the first chunks' static bricks; a part with a colour of its own held back
// there keeps those chunks to the colours the player is being taught.
#include "core/game_behaviour.h"

namespace hd {

class partFromChunk : public GameBehaviour {
public:
    Ref<GameObject> part; // set in the template: the part held back
    int first = 4;        // the first chunk of a run (counting from 0) that keeps it

    void fields(FieldBinder& f) override {
        f("part", part);
        f("first", first);
    }
    // The generator counts a chunk only after building it, so while the chunk is built the
    // count is this chunk's own index. Removed before its first frame, the part draws nothing.
    void onCreate() override {
        GameObject* p = part.get();
        if (p && shared().InstantiateBox.boxesNumber < first) app().destroy(*p);
    }
};

} // namespace hd

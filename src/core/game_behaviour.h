#pragma once
// Base of the game's behaviours: the engine's hooks plus the app's shared fields.
#include "core/shared_state.h"
#include "world/app.h"

#include <string>

namespace hd {

// The audio source of an object set in the scene; null when the object or its source is gone.
inline AudioSource* audioOf(const Ref<GameObject>& object) {
    GameObject* o = object.get();
    return o ? o->audio() : nullptr;
}

// A sound of the scene's; a hidden source stays silent (the sound switch hides the screen's
// sounds), and a missing one is no sound.
inline void playSound(const Ref<GameObject>& object) {
    if (AudioSource* a = audioOf(object)) a->play();
}

// Scene objects set in the scene may be missing or gone: these do nothing then.
inline void setActive(const Ref<GameObject>& object, bool on) {
    if (GameObject* o = object.get()) o->setActive(on);
}
inline void setText(const Ref<GameObject>& object, const std::string& text) {
    if (GameObject* o = object.get())
        if (TextWidget* t = o->text()) t->text = text;
}

inline void setInteractable(const Ref<GameObject>& object, bool on) {
    if (GameObject* o = object.get())
        if (Button* b = o->button()) b->interactable = on;
}

class GameBehaviour : public Behaviour {
public:
    // Looked up once: the app's shared state lives as long as the app, so longer than this.
    SharedState& shared() const {
        if (!shared_) shared_ = &app().context<SharedState>();
        return *shared_;
    }

private:
    mutable SharedState* shared_ = nullptr;
};

} // namespace hd

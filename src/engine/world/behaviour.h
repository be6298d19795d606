#pragma once
// A behaviour gives an object its role: the engine calls its hooks at fixed moments of the
// frame (see App::frame for the order).
#include "world/fields.h"
#include "world/game_object.h"

#include <functional>
#include <string>
#include <type_traits>

namespace hd {

class App;
class Routine;
class Time;
class Input;
class Random;

// Public handlers of a behaviour by name, for scene controls and delayed invocation. A
// toggle's handlers take its new state and a slider's its new value; visitors that only
// want plain handlers leave those overloads alone.
class HandlerBinder {
public:
    virtual ~HandlerBinder() = default;
    virtual void operator()(const char* name, std::function<void()> handler) = 0;
    virtual void operator()(const char* /*name*/, std::function<void(bool)> /*handler*/) {}
    virtual void operator()(const char* /*name*/, std::function<void(float)> /*handler*/) {}

    // A lambda taking a bool also converts to a function of a float, and the other way
    // round: pick the overload by the lambda's own parameter.
    template <class F>
    requires(!std::is_same_v<std::decay_t<F>, std::function<void()>> &&
             !std::is_same_v<std::decay_t<F>, std::function<void(bool)>> &&
             !std::is_same_v<std::decay_t<F>, std::function<void(float)>>) void
    operator()(const char* name, F&& f) {
        using Arg = decltype(argumentOf(&std::decay_t<F>::operator()));
        static_assert(std::is_void_v<Arg> || std::is_same_v<Arg, bool> ||
                          std::is_same_v<Arg, float>,
                      "a handler takes nothing, a bool or a float");
        if constexpr (std::is_void_v<Arg>)
            (*this)(name, std::function<void()>(std::forward<F>(f)));
        else
            (*this)(name, std::function<void(Arg)>(std::forward<F>(f)));
    }

private:
    template <class C, class R> static void argumentOf(R (C::*)() const);
    template <class C, class R, class A> static std::decay_t<A> argumentOf(R (C::*)(A) const);
    template <class C, class R> static void argumentOf(R (C::*)());
    template <class C, class R, class A> static std::decay_t<A> argumentOf(R (C::*)(A));
};

class Behaviour {
public:
    virtual ~Behaviour() = default;

    virtual void fields(FieldBinder&) {}
    virtual void handlers(HandlerBinder&) {}

    virtual void onCreate() {}
    virtual void onFirstFrame() {}
    // The input phase of every frame (time scale 0 too), after the first-frame hooks and
    // before the physics steps: onInput of every behaviour reads the frame's touches and
    // keys, then onLateInput of every behaviour takes up what they decided. So a finger
    // that goes down colours the ball in its own frame, and that frame's steps see it. A
    // behaviour that keeps the default is not asked again, so the phase costs the frame
    // only what the few behaviours that use it do. The same holds for onFrame and
    // onPhysicsStep: a shaft holds many behaviours that want neither.
    virtual void onInput() { usesInput_ = false; }
    virtual void onLateInput() { usesLateInput_ = false; }
    virtual void onFrame() { usesFrame_ = false; }
    virtual void onPhysicsStep() { usesPhysicsStep_ = false; }
    virtual void onContactBegin(GameObject& /*other*/) {}
    virtual void onTriggerEnter(GameObject& /*other*/) {}
    virtual void onBecameVisible() {}
    virtual void onBecameInvisible() {}
    virtual void onDestroy() {}
    virtual void onAppPause(bool /*paused*/) {}

    GameObject& gameObject() const { return *object_; }
    Transform& transform() const { return object_->transform(); }
    App& app() const;
    Time& time() const;
    Input& input() const;
    Random& random() const;

    bool enabled = true;
    bool started() const { return started_; }

    // Timed routines and delayed calls count scaled time and end with this object.
    unsigned startRoutine(Routine routine);
    void stopRoutine(unsigned id);
    void stopAllRoutines();
    void callLater(float seconds, std::function<void()> fn);
    // Runs the handler of that name after the delay (scaled seconds); false, and a log
    // line, when this behaviour has no such handler.
    bool invoke(const std::string& handler, float seconds = 0);
    std::function<void()> handler(const std::string& name);
    // Handlers taking a toggle's state or a slider's value; empty when there is none.
    std::function<void(bool)> boolHandler(const std::string& name);
    std::function<void(float)> floatHandler(const std::string& name);

private:
    friend class App;
    friend class SceneBuilder;
    GameObject* object_ = nullptr;
    bool created_ = false; // onCreate has run: only then does onDestroy
    bool started_ = false;
    friend class ObjectRegistry;
    // Cleared by a hook's default: the behaviour leaves that hook's list for good.
    bool usesInput_ = true;
    bool usesLateInput_ = true;
    bool usesFrame_ = true;
    bool usesPhysicsStep_ = true;
};

} // namespace hd

#pragma once
// A behaviour gives an object its role: the engine calls its hooks at fixed moments of the
// frame (see App::frame for the order).
#include "platform/fields.h"
#include "platform/game_object.h"

#include <functional>
#include <string>

namespace hd {

class App;
class Routine;
class Time;
class Input;
class Random;

// Public handlers of a behaviour by name, for scene controls and delayed invocation.
class HandlerBinder {
public:
    virtual ~HandlerBinder() = default;
    virtual void operator()(const char* name, std::function<void()> handler) = 0;
};

class Behaviour {
public:
    virtual ~Behaviour() = default;

    virtual void fields(FieldBinder&) {}
    virtual void handlers(HandlerBinder&) {}

    virtual void onCreate() {}
    virtual void onFirstFrame() {}
    virtual void onFrame() {}
    virtual void onPhysicsStep() {}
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

private:
    friend class App;
    friend class SceneBuilder;
    GameObject* object_ = nullptr;
    bool created_ = false; // onCreate has run: only then does onDestroy
    bool started_ = false;
};

} // namespace hd

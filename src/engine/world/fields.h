#pragma once
// Scene-set fields: a behaviour names each of its fields once, and the scene loader (or any
// other visitor) reads or writes them through this interface.
#include "base/math.h"
#include "base/ref.h"
#include "media/audio.h"
#include "media/material.h"
#include "media/sprite.h"

#include <string>
#include <vector>

namespace hd {

class GameObject;
struct Template;

// An object template from assets/templates, by name.
struct TemplateRef {
    const Template* ptr = nullptr;
    explicit operator bool() const { return ptr != nullptr; }
    const Template& operator*() const { return *ptr; }
};

class FieldBinder {
public:
    virtual ~FieldBinder() = default;
    virtual void operator()(const char* name, int& v) = 0;
    virtual void operator()(const char* name, float& v) = 0;
    virtual void operator()(const char* name, bool& v) = 0;
    virtual void operator()(const char* name, std::string& v) = 0;
    virtual void operator()(const char* name, Color& v) = 0;
    virtual void operator()(const char* name, vec2& v) = 0;
    virtual void operator()(const char* name, vec3& v) = 0;
    virtual void operator()(const char* name, TemplateRef& v) = 0;
    virtual void operator()(const char* name, PictureRef& v) = 0;
    virtual void operator()(const char* name, ClipRef& v) = 0;
    virtual void operator()(const char* name, Material& v) = 0;
    virtual void operator()(const char* name, Ref<GameObject>& v) = 0;
    virtual void operator()(const char* name, std::vector<int>& v) = 0;
    virtual void operator()(const char* name, std::vector<float>& v) = 0;
    virtual void operator()(const char* name, std::vector<Color>& v) = 0;
    virtual void operator()(const char* name, std::vector<TemplateRef>& v) = 0;
    virtual void operator()(const char* name, std::vector<PictureRef>& v) = 0;
    virtual void operator()(const char* name, std::vector<ClipRef>& v) = 0;
    virtual void operator()(const char* name, std::vector<Ref<GameObject>>& v) = 0;
    // A value that binds but cannot work (a list too short, a bound on the wrong side): the
    // scene loader stops with a message naming the field; other visitors let it pass.
    virtual void reject(const char* /*name*/, const std::string& /*why*/) {}
};

} // namespace hd

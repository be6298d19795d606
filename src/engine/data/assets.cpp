/*
 * Loads scenes, templates and the build list from JSON under one root and keeps each after its
 * first successful load. Names are checked before they become part of a path, and what is wrong
 * with the data surfaces as a DataError. A scene may be requested early: readAhead() parks a
 * future in reading_, and scene() later collects it into scenes_. The maps have no lock, so calls
 * on one Assets belong on one thread; the workers run only the static loadSceneFile().
 */
#include "data/assets.h"

#include "base/message.h"
#include "base/off_thread.h"
#include "data/data_check.h"
#include "data/input_file.h"

#include <sys/stat.h>

namespace hd {

bool Assets::validName(const std::string& name) {
    // Names come from data and flags: keep them to plain file names inside assets/. ASCII on
    // purpose: the locale must not widen what a name may hold.
    if (name.empty() || name.size() > 64) return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '_' || c == '-'))
            return false;
    return true;
}

namespace {

int lineOf(const std::string& text, size_t byte) {
    int line = 1;
    for (size_t i = 0; i < text.size() && i + 1 < byte; ++i)
        if (text[i] == '\n') ++line;
    return line;
}

// The order of the tests matters: indexing a const object by a key it lacks is undefined, so
// contains() comes first. The entries of the list are not looked at here.
void checkSceneShape(const SceneData& s) {
    if (!s.data.is_object() || !s.data.contains("objects") || !s.data["objects"].is_array())
        throw DataError(s.file + ": a scene is an object with an \"objects\" list");
}

} // namespace

nlohmann::json readJsonFile(const std::string& path) {
    std::string text, error;
    if (!readInputFile(path, text, &error)) throw DataError(error);
    return parseJsonText(text, path);
}

nlohmann::json parseJsonText(const std::string& text, const std::string& file) {
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        std::string what = e.what();
        // nlohmann's message starts with "[json.exception.parse_error.101] parse error at line..".
        auto pos = what.find("parse error");
        throw DataError(file + ":" + std::to_string(lineOf(text, e.byte)) + ": " +
                        (pos == std::string::npos ? what : what.substr(pos)));
    } catch (const nlohmann::json::exception& e) {
        // A number too large for a double (1e999) is not a syntax error but is refused all
        // the same.
        std::string what = e.what();
        // Cuts the library's bracketed exception id off the front, leaving only the readable part.
        auto pos = what.find("] ");
        throw DataError(file + ": " + (pos == std::string::npos ? what : what.substr(pos + 2)));
    }
}

Assets::Assets(std::string root) : root_(std::move(root)) {}

// The reference stays good while other templates are added, since the map holds pointers, but
// putTemplate() under the same name destroys the object behind it. A load that throws caches
// nothing, so the next call reads the file again.
const Template& Assets::templ(const std::string& name) {
    auto it = templates_.find(name);
    if (it != templates_.end()) return *it->second;
    if (!validName(name)) throw DataError("bad template name " + quote(name));
    auto t = std::make_unique<Template>();
    t->name = name;
    t->file = root_ + "/templates/" + name + ".json";
    struct stat st {};
    // Asked before reading so that a missing file is reported as an unknown template, not as a
    // read error.
    if (stat(t->file.c_str(), &st) != 0)
        throw DataError("unknown template " + quote(name) + " (no " + t->file + ")");
    t->data = readJsonFile(t->file);
    if (!t->data.is_object()) throw DataError(t->file + ": a template is one object");
    // Bound to the Template itself, not to the pointer, so it survives the move into the map.
    auto& ref = *t;
    templates_[name] = std::move(t);
    return ref;
}

// Parses and checks before touching the map: text that is refused leaves the earlier template in
// place. The replacement gets a serial of its own.
void Assets::putTemplate(const std::string& name, const std::string& text,
                         const std::string& file) {
    if (!validName(name)) throw DataError("bad template name " + quote(name));
    auto t = std::make_unique<Template>();
    t->name = name;
    t->file = file;
    t->data = parseJsonText(text, file);
    if (!t->data.is_object()) throw DataError(file + ": a template is one object");
    templates_[name] = std::move(t);
}

// Holders of a replaced scene keep the old data through their shared_ptr. A read already started
// for this name no longer counts, because scene() looks in scenes_ first.
void Assets::putScene(const std::string& name, const std::string& text, const std::string& file) {
    if (!validName(name)) throw DataError("bad scene name " + quote(name));
    auto s = std::make_shared<SceneData>();
    s->name = name;
    s->file = file;
    s->data = parseJsonText(text, file);
    checkSceneShape(*s);
    scenes_[name] = s;
}

// Checks only that the file is there, not that it parses. A malformed name is simply false, not an
// error.
bool Assets::sceneExists(const std::string& name) const {
    if (!validName(name)) return false;
    if (scenes_.count(name)) return true;
    struct stat st {};
    return stat((root_ + "/scenes/" + name + ".json").c_str(), &st) == 0;
}

// Static and free of member access, so it can run on a worker while the owner goes on using its
// maps.
std::shared_ptr<const SceneData> Assets::loadSceneFile(const std::string& root,
                                                       const std::string& name) {
    if (!validName(name)) throw DataError("unknown scene " + quote(name));
    auto s = std::make_shared<SceneData>();
    s->name = name;
    s->file = root + "/scenes/" + name + ".json";
    struct stat st {};
    if (stat(s->file.c_str(), &st) != 0) throw DataError("unknown scene " + quote(name));
    s->data = readJsonFile(s->file);
    checkSceneShape(*s);
    return s;
}

std::shared_ptr<const SceneData> Assets::scene(const std::string& name) {
    auto it = scenes_.find(name);
    if (it != scenes_.end()) return it->second;
    std::shared_ptr<const SceneData> s;
    if (auto r = reading_.find(name); r != reading_.end()) {
        // Taken out of the map before get(), which rethrows whatever the load threw and can be
        // called only once. With the entry gone, a call after a failure loads the file afresh
        // instead of meeting a spent future. Where the launch is deferred, get() does the loading
        // here.
        auto reading = std::move(r->second);
        reading_.erase(r);
        s = reading.get();
    } else {
        s = loadSceneFile(root_, name);
    }
    scenes_[name] = s;
    return s;
}

// The task copies the root and the name, so it depends on nothing the caller may change. A
// repeated name starts one read only, and a bad name is not reported until scene() asks for it.
void Assets::readAhead(const std::vector<std::string>& names) {
    for (const std::string& name : names)
        if (!scenes_.count(name) && !reading_.count(name))
            reading_[name] =
                std::async(kOffThread, [root = root_, name] { return loadSceneFile(root, name); });
}

// The flag is set last, so a list that was refused is read again at the next call.
const std::vector<std::string>& Assets::buildScenes() {
    if (!buildLoaded_) {
        const std::string file = root_ + "/scenes/build.json";
        build_ = readBuildList(readJsonFile(file), file);
        buildLoaded_ = true;
    }
    return build_;
}

void Assets::putBuildList(const std::string& text, const std::string& file) {
    build_ = readBuildList(parseJsonText(text, file), file);
    buildLoaded_ = true;
}

// Positions in messages are build indexes, counted from 0. Scenes given by putScene() count as
// existing, so they must be put before a list that names them. The same name may appear twice.
std::vector<std::string> Assets::readBuildList(const nlohmann::json& j,
                                               const std::string& file) const {
    if (!j.is_array() || j.empty())
        throw DataError(file + ": expected a list of scene names, got " + data::describe(j));
    // Far more than a game has; the list is checked whole at every start.
    constexpr size_t kMostScenes = 64;
    if (j.size() > kMostScenes)
        throw DataError(file + ": more than " + std::to_string(kMostScenes) + " scenes");
    std::vector<std::string> names;
    for (size_t i = 0; i < j.size(); ++i) {
        const std::string at = file + ": [" + std::to_string(i) + "]";
        if (!j[i].is_string())
            throw DataError(at + ": expected a scene name, got " + data::describe(j[i]));
        const std::string name = j[i].get<std::string>();
        if (!sceneExists(name)) throw DataError(at + ": unknown scene '" + data::shown(name) + "'");
        names.push_back(name);
    }
    return names;
}

} // namespace hd

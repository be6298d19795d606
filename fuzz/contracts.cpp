#include "fuzz/contracts.h"

#include "launcher/autoplay.h"
#include "launcher/game.h"
#include "platform/assets.h"
#include "platform/audio.h"
#include "platform/input_script.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cxxabi.h>
#include <exception>
#include <fstream>
#include <memory>
#include <sstream>
#include <typeinfo>

namespace hd::fuzz {

namespace {

const std::string kScriptName = "fuzz.txt";
const std::string kSceneFile = "fuzz.json";
constexpr int kSceneFrames = 5;
// A second of play: the generator has placed its first chunks, borders and coins by then.
constexpr int kTemplateFrames = 60;
// A frame is a sixtieth of a second in play; one that takes this long is hung, sanitizers
// or not.
constexpr double kSlowFrameSeconds = 2;

std::string typeName(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && name ? name.get() : type.name();
}

// Only from inside a catch block: what escaped, as a failure.
std::string whatEscaped() {
    try {
        throw;
    } catch (const std::exception& e) {
        return "threw " + typeName(typeid(e)) + ": " + e.what();
    } catch (...) {
        return "threw something that is not a std::exception";
    }
}

bool oneLine(const std::string& s) {
    return s.find('\n') == std::string::npos;
}

std::string refusalStartingWith(const std::string& what, const std::string& start) {
    if (!oneLine(what)) return "a refusal of more than one line: " + what;
    if (what.rfind(start, 0) != 0)
        return "a refusal that does not start with " + start + ": " + what;
    return "";
}

std::string refusalNaming(const std::string& what, const std::string& file) {
    if (!oneLine(what)) return "a refusal of more than one line: " + what;
    if (what.find(file) == std::string::npos)
        return "a refusal that does not name " + file + ": " + what;
    return "";
}

// An app as the launcher makes one for a headless run: silent, and with no display.
std::unique_ptr<App> gameApp() {
    static const bool quiet = [] {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        setenv("ALSOFT_DRIVERS", "null", 0);
        audio::setDeviceAllowed(false);
        return true;
    }();
    (void)quiet;
    return makeGameApp(1, {540, 960});
}

// Frames as a headless autoplay run plays them.
std::string play(App& app, int frames) {
    Autoplay autoplay;
    std::vector<InputEvent> events;
    for (int f = 1; f <= frames; ++f) {
        auto start = std::chrono::steady_clock::now();
        events.clear();
        try {
            autoplay.addTouches(app, events);
            app.frame(1.0f / 60, events);
        } catch (...) {
            return "frame " + std::to_string(f) + " " + whatEscaped();
        }
        std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        if (took.count() > kSlowFrameSeconds)
            return "frame " + std::to_string(f) + " took " + std::to_string(took.count()) + " s";
    }
    return "";
}

// Loading either succeeds and the scene plays, or ends in a DataError that `refusal` judges.
template <class Load, class Judge>
std::string loadThenPlay(App& app, Load&& load, Judge&& refusal, int frames) {
    try {
        load();
    } catch (const DataError& e) {
        return refusal(e.what());
    } catch (...) {
        return whatEscaped();
    }
    return play(app, frames);
}

} // namespace

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string checkInputScript(const std::string& input) {
    InputScript script;
    std::string error;
    bool ok = false;
    try {
        ok = parseInputScript(input, kScriptName, script, &error);
    } catch (...) {
        return whatEscaped();
    }
    if (!ok) {
        if (error.empty()) return "refused with no message";
        if (std::string bad = refusalStartingWith(error, kScriptName); !bad.empty()) return bad;
    }
    for (const auto& [frame, events] : script.frames)
        for (const InputEvent& e : events)
            if (!std::isfinite(e.position.x) || !std::isfinite(e.position.y))
                return "frame " + std::to_string(frame) + ": a touch at (" +
                       std::to_string(e.position.x) + ", " + std::to_string(e.position.y) + ")";
    return "";
}

std::string checkScene(const std::string& input) {
    std::unique_ptr<App> app = gameApp();
    return loadThenPlay(
        *app,
        [&] {
            app->assets().putScene("fuzz", input, kSceneFile);
            app->loadSceneNow("fuzz");
        },
        [&](const std::string& what) { return refusalStartingWith(what, kSceneFile); },
        kSceneFrames);
}

const std::vector<std::string>& replaceableTemplates() {
    // What the shaft builds in its first second: the plain chunk and its parts, the
    // borders, the coin patterns; then the first hazard chunk and its saw.
    static const std::vector<std::string> names = {
        "boxesGeneral", "chunkFrame", "brickStatic", "brickMovingHalf", "borderHL", "borderHR",
        "coin2x2",      "coin3x3",    "coinDiamond", "coinKestro",      "bladeBox", "saw"};
    return names;
}

std::string checkTemplate(const std::string& input) {
    if (input.empty()) return "";
    const std::vector<std::string>& names = replaceableTemplates();
    const std::string& name = names[static_cast<uint8_t>(input[0]) % names.size()];
    const std::string file = name + ".json";
    std::unique_ptr<App> app = gameApp();
    return loadThenPlay(
        *app,
        [&] {
            app->assets().putTemplate(name, input.substr(1), file);
            app->loadSceneNow("endlessMode");
        },
        [&](const std::string& what) { return refusalNaming(what, file); }, kTemplateFrames);
}

} // namespace hd::fuzz

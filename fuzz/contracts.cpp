/*
 * Hands arbitrary bytes to one of the game's readers at a time and answers with an empty string
 * when its promises held, or with a description of what broke. A refusal counts as a pass if it
 * comes the expected way, in one line that names the input's file. The store and services checks
 * write the bytes as a database in a scratch folder, open it, write more, close it and open it
 * again. The checks on scenes, templates and scripts put the bytes into a new app and play a few
 * timed frames.
 */
#include "fuzz/contracts.h"

#include "services/bank.h"
#include "services/events_summary.h"
#include "services/saved_data.h"
#include "services/settings.h"

#include "core/dev_options.h"
#include "data/assets.h"
#include "data/input_script.h"
#include "launcher/autoplay.h"
#include "launcher/game.h"
#include "launcher/host.h"
#include "launcher/options.h"
#include "media/audio.h"
#include "providers/game_services.h"
#include "providers/prefs.h"
#include "screen/taps.h"
#include "world/ui.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cxxabi.h>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <typeinfo>
#include <unistd.h>

namespace hd::fuzz {

namespace {

// Handed to the parser and then looked for at the start of its refusal, so both sides must use
// this one constant.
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
    // The demangler returns memory from malloc, which is why the pointer frees it with std::free
    // and not delete.
    std::unique_ptr<char, void (*)(void*)> name(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    // A name that cannot be demangled is still reported, in its raw form.
    return status == 0 && name ? name.get() : type.name();
}

// Only from inside a catch block: what escaped, as a failure.
std::string whatEscaped() {
    // Rethrowing the exception in flight lets the catch (...) blocks of the checks share one place
    // that sorts it by type. With no exception in flight, this throw would end the process.
    try {
        throw;
    } catch (const std::exception& e) {
        // Through a reference to a polymorphic class typeid gives the real type, so the message
        // names the derived exception and not std::exception.
        return "threw " + typeName(typeid(e)) + ": " + e.what();
    } catch (...) {
        return "threw something that is not a std::exception";
    }
}

bool oneLine(const std::string& s) {
    return s.find('\n') == std::string::npos;
}

// Returns what is wrong with a refusal, or an empty string for a good one, which the checks pass
// on as their own result.
std::string refusalStartingWith(const std::string& what, const std::string& start) {
    if (!oneLine(what)) return "a refusal of more than one line: " + what;
    // Searching backwards from position 0 can match only at the very start, so this is a
    // starts-with test: "fuzz.txt:3: ..." passes for "fuzz.txt", while "in fuzz.txt" does not.
    if (what.rfind(start, 0) != 0)
        return "a refusal that does not start with " + start + ": " + what;
    return "";
}

// Weaker than refusalStartingWith: the file's name may stand anywhere in the line. It serves the
// checks that replace one file among the many a game loads.
std::string refusalNaming(const std::string& what, const std::string& file) {
    if (!oneLine(what)) return "a refusal of more than one line: " + what;
    if (what.find(file) == std::string::npos)
        return "a refusal that does not name " + file + ": " + what;
    return "";
}

// An app as the launcher makes one for a headless run: silent, and with no display.
std::unique_ptr<App> gameApp() {
    // The static makes this run once in the process, before the first app exists, because SDL
    // picks its drivers from the environment when it starts.
    static const bool quiet = [] {
        // The last argument, 0, keeps a value that is already set, so whoever starts the process
        // can still choose another driver.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        setenv("ALSOFT_DRIVERS", "null", 0);
        audio::setDeviceAllowed(false);
        return true;
    }();
    (void)quiet;
    return makeGameApp(1, {540, 960});
}

// Frames 1 to `frames`, each timed, until `frame` says stop: what broke in the first that
// threw or hung, else empty.
template <class Frame> std::string timedFrames(uint64_t frames, Frame&& frame) {
    for (uint64_t f = 1; f <= frames; ++f) {
        // The steady clock does not jump when the system time is changed, so a clock correction
        // cannot look like a slow frame.
        auto start = std::chrono::steady_clock::now();
        bool more = false;
        // The try stands inside the loop so that the message can say which frame threw.
        try {
            more = frame(f);
        } catch (...) {
            return "frame " + std::to_string(f) + " " + whatEscaped();
        }
        std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        // Tested before `more`, so a slow frame is reported even if it was also the one that asked
        // to stop.
        if (took.count() > kSlowFrameSeconds)
            return "frame " + std::to_string(f) + " took " + std::to_string(took.count()) + " s";
        if (!more) break;
    }
    return "";
}

// Frames as a headless autoplay run plays them.
std::string play(App& app, int frames) {
    // One player lives through the whole run, since its touches may carry on from one frame to the
    // next.
    Autoplay autoplay;
    std::vector<InputEvent> events;
    return timedFrames(frames, [&](uint64_t) {
        // Without this, the touches of earlier frames would be delivered again in each later one.
        events.clear();
        autoplay.addTouches(app, events);
        app.frame(1.0f / 60, events);
        return true;
    });
}

// Loading either succeeds and the scene plays, or ends in a DataError that `refusal` judges.
template <class Load, class Judge>
std::string loadThenPlay(App& app, Load&& load, Judge&& refusal, int frames) {
    try {
        load();
    } catch (const DataError& e) {
        // A refusal ends the check before any frame is played. If the judge finds it well formed,
        // the empty string it returns counts as a pass.
        return refusal(e.what());
    } catch (...) {
        return whatEscaped();
    }
    // Outside the try on purpose: once loading has succeeded, a DataError from a frame is no
    // longer a refusal, and timedFrames reports it as a failure.
    return play(app, frames);
}

// A folder of its own for each store, on tmpfs where there is one: the store syncs every
// save, and a fuzz run makes a great many.
struct ScratchFolder {
    // Stays empty when the folder could not be made; the destructor then has nothing to remove.
    std::string path;
    ScratchFolder() {
        // With an error code these filesystem calls do not throw for a missing folder;
        // is_directory just answers false and the system's temporary folder is taken.
        std::error_code ec;
        std::string tmpl = (std::filesystem::is_directory("/dev/shm", ec)
                                ? std::string("/dev/shm")
                                : std::filesystem::temp_directory_path(ec).string()) +
                           "/huedrop-store-XXXXXX";
        // mkdtemp replaces the six X's inside the string itself, so afterwards tmpl holds the name
        // of the folder that was made.
        if (mkdtemp(tmpl.data())) path = tmpl;
    }
    ~ScratchFolder() {
        // A destructor must not throw, so a failed removal is swallowed through the error code.
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
    // A copy would share the path, and the first of the two to be destroyed would delete the
    // folder under the other.
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
};

// Where a warning says the store it could not read went; empty when it says no such thing.
std::string movedAsideTo(const std::string& warning) {
    // These must match the stores' warning word for word. From "moved it to /a/b and started
    // afresh" the function returns "/a/b"; if the wording changes, it returns nothing and the
    // checks fail.
    const std::string from = "moved it to ", to = " and started afresh";
    size_t start = warning.find(from);
    if (start == std::string::npos) return "";
    start += from.size();
    size_t end = warning.find(to, start);
    return end == std::string::npos ? "" : warning.substr(start, end - start);
}

// Accepts two outcomes for the input: the store opens it silently, or moves it aside unchanged and
// says so. Either way the store must then take writes and keep them.
std::string checkStoreIn(const std::string& folder, const std::string& input) {
    const std::string file = folder + "/prefs.db";
    // The stream is a temporary that closes at the end of this condition, so the bytes are in the
    // file before the store opens it.
    if (!(std::ofstream(file, std::ios::binary) << input)) return "cannot write " + file;

    std::unique_ptr<PreferenceStore> store = PreferenceStore::open(folder);
    const std::string warning = store->warning();
    // Any other path means the store is not using the file, and the reopening below would then
    // prove nothing.
    if (store->path() != file) return "fell back to memory: " + warning;
    if (!oneLine(warning)) return "a warning of more than one line: " + warning;
    if (!warning.empty()) {
        const std::string aside = movedAsideTo(warning);
        if (aside.empty() || warning.find(file) == std::string::npos)
            return "a warning that does not name both paths: " + warning;
        if (readFile(aside) != input) return "the file moved aside is not what was there: " + aside;
    }
    const std::vector<std::string> found = store->keys();
    for (const std::string& key : found) {
        // The results are dropped: what counts is that a key can be read as either type, whichever
        // it holds, without an exception.
        store->getInt(key, 0);
        store->getString(key, "");
        if (!store->hasKey(key)) return "a key listed but not held";
    }

    const int commits = store->commits();
    // INT_MIN is the far end of the range, so a store that narrowed or negated the number on its
    // way would be caught.
    store->setInt("fuzz.int", INT_MIN);
    store->setString("fuzz.text", "written");
    // Each of the two writes is its own commit, so the count must have risen by exactly two.
    if (store->commits() != commits + 2) return "a write after opening failed";
    // Closed first, because a plain assignment would open the second store while the first still
    // held the file. What is read next can then only come from disk.
    store.reset();
    store = PreferenceStore::open(folder);
    if (!store->warning().empty()) return "the reopened store warns: " + store->warning();
    // The fallbacks 0 and "" differ from what was written, so a missing key cannot pass for a kept
    // one.
    if (store->getInt("fuzz.int", 0) != INT_MIN || store->getString("fuzz.text", "") != "written")
        return "a write was lost on reopening";
    const std::vector<std::string> after = store->keys();
    // std::includes needs both lists sorted, so this relies on keys() returning them in order. The
    // two keys written above may be extra; only a missing one fails.
    if (!std::includes(after.begin(), after.end(), found.begin(), found.end()))
        return "a key was lost on reopening";
    return "";
}

} // namespace

std::string checkStore(const std::string& input) {
    // Declared outside the try, so the folder is removed after the store inside checkStoreIn has
    // been closed, also when that call throws.
    ScratchFolder folder;
    if (folder.path.empty()) return "cannot make a scratch folder";
    try {
        return checkStoreIn(folder.path, input);
    } catch (...) {
        return whatEscaped();
    }
}

namespace {

// This id and the two below are 16 characters long and differ only in the last, the same shape
// that checkSettings demands of achievement ids.
const std::string kBoard = "CgkIq8hu3dRpEAIA";
const std::vector<std::string> kAchievements = {"CgkIq8hu3dRpEAIB", "CgkIq8hu3dRpEAIC"};

std::unique_ptr<LocalGameServices> openServices(const std::string& folder) {
    // The callback returns the same number on each call, so what it feeds does not vary from run
    // to run.
    return LocalGameServices::open(folder, {{kBoard}, kAchievements, [] { return uint64_t{7}; }});
}

// What the screens rely on, or what is wrong with it.
std::string servicesShape(const LocalGameServices& gs) {
    std::vector<LocalGameServices::Entry> top = gs.topScores(kBoard);
    if (top.size() > LocalGameServices::kTopEntries) return "more than ten entries";
    // Each score must be strictly below the one before, which rules out duplicates as well as
    // wrong order: 140, 88, 57 passes and 88, 88 does not.
    for (size_t i = 0; i < top.size(); ++i)
        if (top[i].score <= 0 || (i > 0 && top[i].score >= top[i - 1].score))
            return "entries not distinct, above 0 and best first";
    for (const std::string& id : kAchievements) {
        LocalGameServices::Achievement a = gs.achievement(id);
        // Written as a negated range so that NaN fails too, since every comparison with NaN is
        // false. The second half ties the two fields together: unlocked is set exactly when
        // percent is 100, so 35.5 needs it to be 0.
        if (!(a.percent >= 0 && a.percent <= 100) || (a.unlocked != 0) != (a.percent == 100))
            return "an achievement's progress out of shape: " + id;
    }
    return "";
}

std::string checkServicesIn(const std::string& folder, const std::string& input) {
    const std::string file = folder + "/services.db";
    if (!(std::ofstream(file, std::ios::binary) << input)) return "cannot write " + file;
    std::unique_ptr<LocalGameServices> gs = openServices(folder);
    const std::string warning = gs->warning();
    if (gs->path() != file) return "fell back to memory: " + warning;
    if (!oneLine(warning)) return "a warning of more than one line: " + warning;
    if (!warning.empty() &&
        (movedAsideTo(warning).empty() || readFile(movedAsideTo(warning)) != input))
        return "the file moved aside is not what was there: " + warning;
    if (std::string bad = servicesShape(*gs); !bad.empty()) return bad;
    // Taken before the reports below, so that the end of the check can tell whether anything the
    // input had unlocked went missing.
    const std::vector<std::string> found = gs->unlocked();

    // No score can beat this one, so after reopening it must stand first whatever the input's file
    // already held.
    gs->reportScore(kBoard, INT64_MAX);
    gs->reportProgress(kAchievements[1], 100);
    // Closed before it is opened again, for the same reason as in checkStoreIn: the reports must
    // come back from the file.
    gs.reset();
    gs = openServices(folder);
    if (!gs->warning().empty()) return "the reopened file warns: " + gs->warning();
    if (std::string bad = servicesShape(*gs); !bad.empty()) return "after reopening: " + bad;
    if (gs->topScores(kBoard).empty() || gs->topScores(kBoard).front().score != INT64_MAX ||
        gs->achievement(kAchievements[1]).unlocked == 0)
        return "a report was lost on reopening";
    for (const std::string& id : found)
        if (gs->achievement(id).unlocked == 0) return "an unlocked achievement was lost";
    return "";
}

} // namespace

std::string checkServices(const std::string& input) {
    ScratchFolder folder;
    if (folder.path.empty()) return "cannot make a scratch folder";
    try {
        return checkServicesIn(folder.path, input);
    } catch (...) {
        return whatEscaped();
    }
}

std::vector<std::pair<std::string, std::string>> servicesSeeds() {
    const std::pair<std::string, std::function<void(LocalGameServices&)>> writers[] = {
        {"empty", [](LocalGameServices&) {}},
        {"played",
         [](LocalGameServices& gs) {
             // Twelve distinct scores, out of order and two more than the list may show, so the
             // file comes from a list that had to sort and choose.
             for (int64_t score : {12, 57, 31, 9, 140, 88, 23, 64, 5, 77, 200, 3})
                 gs.reportScore(kBoard, score);
             // One achievement finished and one part of the way, so the seed holds both states.
             gs.reportProgress(kAchievements[0], 100);
             gs.reportProgress(kAchievements[1], 35.5);
         }},
    };
    std::vector<std::pair<std::string, std::string>> seeds;
    for (const auto& [name, write] : writers) {
        ScratchFolder folder;
        // The services object is a temporary that is destroyed at the end of this statement, so
        // the file is closed before it is read on the next line.
        write(*openServices(folder.path));
        seeds.emplace_back(name, readFile(folder.path + "/services.db"));
    }
    return seeds;
}

std::vector<std::pair<std::string, std::string>> storeSeeds() {
    // Each closed, so the file holds everything (no -wal beside it).
    const std::pair<std::string, std::function<void(PreferenceStore&)>> writers[] = {
        {"empty", [](PreferenceStore&) {}},
        {"save",
         [](PreferenceStore& s) {
             s.transaction([&] {
                 for (int i = 0; i < 17; ++i)
                     s.setInt(std::string("k").append(std::to_string(i)), 1000 + i);
                 s.setString("name", "gen 1000");
             });
         }},
        {"kinds",
         [](PreferenceStore& s) {
             s.setInt("min", INT_MIN);
             s.setInt("max", INT_MAX);
             s.setInt("zero", 0);
             s.setString("empty", "");
             s.setString("unicode", "Grüße, 色");
             s.setString("overflowing", std::string(6000, 'o')); // past one page
         }},
        {"many",
         [](PreferenceStore& s) {
             // The store syncs every save, so writing 400 keys in one transaction spares 400
             // separate syncs.
             s.transaction([&] {
                 for (int i = 0; i < 400; ++i)
                     s.setString(std::string("skin.").append(std::to_string(i)),
                                 std::to_string(i * 7919));
             });
         }},
    };
    std::vector<std::pair<std::string, std::string>> seeds;
    for (const auto& [name, write] : writers) {
        ScratchFolder folder;
        write(*PreferenceStore::open(folder.path));
        seeds.emplace_back(name, readFile(folder.path + "/prefs.db"));
    }
    return seeds;
}

std::string readFile(const std::string& path) {
    // A file that cannot be opened gives an empty string, the same as an empty file. Binary mode
    // keeps the bytes exact for the comparisons with the input.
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
    // Runs for a refused script as well: whatever the parser had stored before it gave up must
    // still hold finite positions and steps in range.
    for (const auto& [frame, events] : script.frames)
        for (const InputEvent& e : events)
            if (!std::isfinite(e.position.x) || !std::isfinite(e.position.y))
                return "frame " + std::to_string(frame) + ": a touch at (" +
                       std::to_string(e.position.x) + ", " + std::to_string(e.position.y) + ")";
    for (const auto& [frame, dt] : script.steps)
        if (!(dt >= 0 && dt <= 1))
            return "frame " + std::to_string(frame) + ": a step of " + std::to_string(dt);
    // A header line of 0 means the script has no recording header, so nothing is left to check.
    if (!ok || !script.header.line) return "";
    // A recording's header as a replay reads it: taken, or refused in one line naming the
    // script and the line; what it sets is what the command line could have.
    Options o;
    const std::string where = std::string(kScriptName) + ":" + std::to_string(script.header.line);
    try {
        if (!applyRecordingHeader(script.header.words, where, o, &error))
            return refusalStartingWith(error, kScriptName);
    } catch (...) {
        return whatEscaped();
    }
    // The negated form also catches a step that is not a number.
    if (!(o.dt >= 0.0001f && o.dt <= 1)) return "a header's step of " + std::to_string(o.dt);
    if (o.screen.x < kMinScreenSide || o.screen.y < kMinScreenSide || o.screen.x > kMaxScreenSide ||
        o.screen.y > kMaxScreenSide)
        return "a header's screen of " + std::to_string(o.screen.x) + "x" +
               std::to_string(o.screen.y);
    return "";
}

std::string checkEvents(const std::string& input) {
    EventsSummary s;
    std::string text;
    try {
        std::istringstream in(input);
        s = summariseEvents(in);
        text = formatSummary(s, "events.jsonl");
    } catch (...) {
        return whatEscaped();
    }
    int64_t lines = 0;
    std::istringstream again(input);
    for (std::string line; std::getline(again, line);)
        lines += !line.empty();
    // Each line that is not empty must be counted once, as an event or as unreadable: "a", an
    // empty line and "b" must add up to 2.
    if (s.events + s.unreadable != lines)
        return std::to_string(lines) + " lines but " + std::to_string(s.events) + " events and " +
               std::to_string(s.unreadable) + " unreadable";
    if (s.runsStarted < 0 || s.runsCompleted < 0 || s.runsStarted + s.runsCompleted > s.events)
        return "more runs than events";
    // The list holds pointers so that the four maps are looked at in place and not copied.
    for (const auto* m : {&s.coinsEarned, &s.coinsSpent, &s.gemsEarned, &s.gemsSpent})
        for (const auto& [key, v] : *m)
            if (std::isnan(v)) return "an amount that is not a number for " + key;
    if (text.rfind("events.jsonl: ", 0) != 0) return "a summary that does not name its file";
    return "";
}

namespace {

// The store as the input's lines give it.
void storeLines(const std::string& input, PreferenceStore& p) {
    std::istringstream in(input);
    for (std::string line; std::getline(in, line);) {
        size_t space = line.find(' ');
        // A line with no space has no value, and one that begins with a space has no key; both are
        // skipped.
        if (space == std::string::npos || space == 0) continue;
        std::string key = line.substr(0, space), value = line.substr(space + 1);
        // strtoll sets errno on overflow but does not clear it on success, so an old error would
        // otherwise turn a good number into text.
        errno = 0;
        char* end = nullptr;
        long long v = std::strtoll(value.c_str(), &end, 10);
        // An empty value needs its own test, because strtoll also stops at the terminator there.
        // "CoinKey 250" is stored as an int, while "CoinKey 2x" and "CoinKey 2147483648", one
        // above INT_MAX, are stored as text.
        if (!value.empty() && *end == '\0' && errno == 0 && v >= INT_MIN && v <= INT_MAX)
            p.setInt(key, static_cast<int>(v));
        else
            p.setString(key, value);
    }
}

std::string inRange(App& app, const SavedKey& row) {
    const PreferenceStore& p = app.services().prefs();
    // The value as the store holds it, in range or not; `read` below is what the game makes of it.
    int stored = p.getInt(row.key, row.fallback);
    int read = readSaved(p, row);
    std::string name = std::string(row.key) + " stored as " + std::to_string(stored);
    if (row.outOfRange == OutOfRange::Keep) return read == stored ? "" : name + " was changed";
    if (read < row.lo || read > row.hi) return name + " read as " + std::to_string(read);
    // A value already in range must come through untouched. With a range of 0 to 10, a stored 7
    // must read as 7, while a stored 12 may read as anything from 0 to 10.
    if (stored >= row.lo && stored <= row.hi && read != stored) return name + " was changed";
    if (!row.loadData) return "";
    SharedState& s = app.context<SharedState>();
    // The copy in the shared state must agree with the store's reading; banked amounts are reached
    // through Bank and the others through the row's own accessor.
    int held = row.banked ? Bank::balance(s, *row.banked) : row.field(s);
    return held == read ? "" : name + " is held as " + std::to_string(held);
}

} // namespace

std::string checkSavedValues(const std::string& input) {
    std::unique_ptr<App> app = gameApp();
    PreferenceStore& p = app->services().prefs();
    // Comes before the scene is loaded, so that the game starts from the input's values and not
    // from an empty store.
    storeLines(input, p);
    try {
        app->loadSceneNow("Skin");
        for (int f = 0; f < 3; ++f)
            app->frame(1.0f / 60, {});
    } catch (...) {
        return whatEscaped();
    }
    for (const SavedKey& row : savedKeys()) {
        // Text rows have no numeric range to hold them to.
        if (row.text) continue;
        if (std::string broken = inRange(*app, row); !broken.empty()) return broken;
    }
    SharedState& s = app->context<SharedState>();
    for (Currency c : {Currency::Coins, Currency::Gems}) {
        const char* name = c == Currency::Coins ? "coins" : "gems";
        // Adds the full maximum to whatever the bank already holds: with 300 in it, the balance
        // must end at kBankMax and not 300 above.
        Bank::earn(*app, c, kBankMax, flows::spinCoins);
        if (Bank::balance(s, c) != kBankMax)
            return std::string("a bank of ") + name + " that passed its most";
        // The bank is now exactly full, so asking for one more than the maximum must be refused.
        if (Bank::spend(*app, c, kBankMax + 1, flows::skinCoins))
            return std::string("a bank of ") + name + " that paid more than it held";
    }
    DeleteData(*app);
    // With -1 as the fallback, a key that was erased does not pass; the reset has to leave a
    // stored 0.
    if (Bank::balance(s, Currency::Coins) != 0 || Bank::balance(s, Currency::Gems) != 0 ||
        p.getInt("CoinKey", -1) != 0 || p.getInt("GemKey", -1) != 0)
        return "a reset that left a bank";
    return "";
}

std::string checkSettings(const std::string& input) {
    static const std::string kFile = "settings.json";
    GameSettings g;
    try {
        g = parseSettings(input, kFile);
    } catch (const DataError& e) {
        return refusalStartingWith(e.what(), kFile);
    } catch (...) {
        return whatEscaped();
    }
    if (g.adAppKey.size() != 8)
        return "an ad key of " + std::to_string(g.adAppKey.size()) + " characters";
    // An address may be left empty, but one that is filled in must be a web address.
    for (const LinkSetting& k : kLinkSettings)
        if (const std::string& a = g.*k.field; !a.empty() && !isWebAddress(a))
            return "an address that is not a web address";
    // Empty ids are allowed. Any other has 16 characters, of which the first 15 are the
    // leaderboard's, so ids of one game differ only in the last.
    for (const std::string& id : g.achievementIds)
        if (!id.empty() && (id.size() != 16 || id.compare(0, 15, g.leaderboardId, 0, 15) != 0))
            return "an achievement id that does not match the leaderboard's";
    return "";
}

std::string checkScene(const std::string& input) {
    std::unique_ptr<App> app = gameApp();
    return loadThenPlay(
        *app,
        [&] {
            // Both calls belong to the load step, so a DataError from either is judged as a
            // refusal and not as a failure.
            app->assets().putScene("fuzz", input, kSceneFile);
            app->loadSceneNow("fuzz");
        },
        [&](const std::string& what) { return refusalStartingWith(what, kSceneFile); },
        kSceneFrames);
}

namespace {

// Every file under the assets folder's `folder`, by name without ".json", sorted.
std::vector<std::string> assetNames(const std::string& folder) {
    std::vector<std::string> names;
    // With the error code, a folder that cannot be opened gives an empty list instead of an
    // exception.
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(
             std::filesystem::path(HUEDROP_ASSETS_DIR) / folder, ec))
        if (e.path().extension() == ".json") names.push_back(e.path().stem().string());
    // Directory order is not specified. Sorting makes the same first byte pick the same file in
    // every run over the same assets.
    std::sort(names.begin(), names.end());
    return names;
}

// Plays `frames` frames of the script through the host, as a headless run does, or until a
// tap finds nothing (its one-line error in `missed`; that frame is not played).
std::string playScript(std::unique_ptr<App> app, const InputScript& script, uint64_t frames,
                       std::string& missed) {
    // The host takes the app over, so the caller's pointer is empty afterwards and the app is
    // destroyed when this function returns.
    Host host(std::move(app), Options{}, script);
    std::vector<InputEvent> events;
    return timedFrames(frames, [&](uint64_t) {
        events.clear();
        if (host.frame(1.0f / 60, events)) return true;
        // A stop with exit code 0 is an ordinary end and leaves `missed` as it was.
        if (host.exitCode()) missed = host.error();
        return false;
    });
}

// The name an input's first byte picks from `names`.
const std::string& pickedBy(const std::string& input, const std::vector<std::string>& names) {
    // Neither the input nor the list may be empty. The cast keeps bytes from 0x80 up from turning
    // into negative numbers where char is signed. With 12 names, byte 14 picks index 2; a change
    // in the list's length changes what an input picks.
    return names[static_cast<uint8_t>(input[0]) % names.size()];
}

// A game as a player's first start after the consent has it: the local ads close themselves.
std::unique_ptr<App> startedGame() {
    std::unique_ptr<App> app = gameApp();
    auto ads = std::make_unique<LocalAdProvider>(AdMode::Fill);
    // Has to be set here, while the provider is still ours; the next line gives it away.
    ads->autoClose = true;
    app->services().setAds(std::move(ads));
    app->services().prefs().setInt("GDPRPanel", 1);
    // Keeps a hazard from ending the run before a script's later taps, such as the one on pause.
    app->context<DevOptions>().invincible = true;
    return app;
}

// The whole app from its loading screen: home, a run paused and left, the shop, the skins.
const char* const kJourney = "6 tap SwitchSceneToX\n"
                             "12 tap PauseGame\n"
                             "14 tap ExitGameToMenu\n"
                             "18 tap SwitchToShop\n"
                             "24 tap BackButton\n"
                             "28 tap SwitchToSkin\n";
// The last tap is on frame 28, which leaves the skins screen four more frames. A tap added after
// frame 32 would not be played.
constexpr uint64_t kJourneyFrames = 32;

} // namespace

const std::vector<std::string>& replaceableTemplates() {
    // What the shaft builds in its first second first (the plain chunk and its parts, the
    // borders, the coin patterns; then the first hazard chunk and its saw), so what was found
    // by their bytes stays what it was; then every other template.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n = {
            "boxesGeneral", "chunkFrame", "brickStatic", "brickMovingHalf", "borderHL", "borderHR",
            "coin2x2",      "coin3x3",    "coinDiamond", "coinKestro",      "bladeBox", "saw"};
        for (const std::string& t : assetNames("templates"))
            if (std::find(n.begin(), n.end(), t) == n.end()) n.push_back(t);
        return n;
    }();
    return names;
}

std::string checkTemplate(const std::string& input) {
    // With no first byte there is no template to pick, so the input passes.
    if (input.empty()) return "";
    const std::string& name = pickedBy(input, replaceableTemplates());
    const std::string file = name + ".json";
    std::unique_ptr<App> app = gameApp();
    // Carries a failure out of the load step, which returns nothing, and takes precedence over the
    // result of the frames.
    std::string placed;
    std::string failure = loadThenPlay(
        *app,
        [&] {
            // The first byte chose the name and the rest is the template. It must be in place
            // before the scene is loaded, so that the scene builds from it.
            app->assets().putTemplate(name, input.substr(1), file);
            app->loadSceneNow("endlessMode");
            // One the shaft does not place in its first second is placed here: under the run's
            // canvas if it is a widget, else just under the ball.
            const Template& t = app->assets().templ(name);
            app->checkTemplate(t);
            std::vector<GameObject*> canvases = rootCanvases(*app);
            GameObject* made = t.data.contains("rect") && !canvases.empty()
                                   ? app->instantiateUnder(TemplateRef{&t}, *canvases.front())
                                   : app->instantiate(t, vec3(0, -3, 0));
            // The trial above has passed by now, so no object here is a failure and not a refusal.
            if (!made) placed = "a template built on trial could not be placed";
        },
        [&](const std::string& what) { return refusalNaming(what, file); }, kTemplateFrames);
    return placed.empty() ? failure : placed;
}

const std::vector<std::string>& journeyFiles() {
    // The folder stays in each entry because checkJourney tells from it how to hand the file to
    // the assets.
    static const std::vector<std::string> files = [] {
        std::vector<std::string> f;
        for (const std::string& s : assetNames("scenes"))
            f.push_back("scenes/" + s + ".json");
        for (const std::string& t : assetNames("templates"))
            f.push_back("templates/" + t + ".json");
        return f;
    }();
    return files;
}

std::string checkJourney(const std::string& input) {
    if (input.empty()) return "";
    const std::string& rel = pickedBy(input, journeyFiles());
    const std::string file = rel.substr(rel.find('/') + 1);
    // Five is the length of ".json": "templates/saw.json" gives the file "saw.json" and the name
    // "saw".
    const std::string name = file.substr(0, file.size() - 5);
    std::unique_ptr<App> app = startedGame();
    try {
        if (rel.rfind("templates/", 0) == 0)
            app->assets().putTemplate(name, input.substr(1), file);
        else if (name == "build")
            app->assets().putBuildList(input.substr(1), file);
        else
            app->assets().putScene(name, input.substr(1), file);
        // The gate for the input: a DataError up to here is a refusal, and anything that breaks
        // after it is a failure.
        checkGameScenes(*app, "loading");
    } catch (const DataError& e) {
        return refusalNaming(e.what(), file);
    } catch (...) {
        return whatEscaped();
    }
    // The callback writes to this string while playScript runs. It is declared here so that it
    // outlives the app, which playScript destroys.
    std::string refused;
    app->sceneRefused.subscribe([&](const std::string& line) { refused = line; });
    try {
        // Unlike in loadThenPlay, a DataError is not judged here, because the checks have already
        // accepted the data.
        app->loadSceneNow("loading");
    } catch (...) {
        return "the loading screen passed the start's checks but did not build: " + whatEscaped();
    }
    InputScript script;
    std::string error, missed;
    if (!parseInputScript(kJourney, "journey.txt", script, &error)) return "the journey: " + error;
    // A tap that finds nothing ends the journey: the data may have moved or renamed a control.
    if (std::string failure = playScript(std::move(app), script, kJourneyFrames, missed);
        !failure.empty())
        return failure;
    if (!refused.empty()) return "a scene that passed the start's checks was refused: " + refused;
    return "";
}

std::string checkSceneList(const std::string& input) {
    static const std::string kFile = "build.json";
    std::unique_ptr<App> app = startedGame();
    try {
        app->assets().putBuildList(input, kFile);
        checkGameScenes(*app, "loading");
    } catch (const DataError& e) {
        return refusalNaming(e.what(), kFile);
    } catch (...) {
        return whatEscaped();
    }
    // The list has passed the checks, so the judge given here turns even a DataError into a
    // failure.
    if (std::string failure = loadThenPlay(
            *app, [&] { app->loadSceneNow("loading"); },
            [&](const std::string& what) { return "the loading screen did not build: " + what; },
            kSceneFrames * 2);
        !failure.empty())
        return failure;
    // The loading screen has had ten frames to move on by itself; a list that was accepted must
    // have brought it to the home screen.
    if (app->activeSceneName() != "Home")
        return "the loading screen opened '" + app->activeSceneName() + "', not the home screen";
    return "";
}

std::string checkTaps(const std::string& input) {
    static const std::string kFile = "taps.txt";
    // A second of play is enough for any tap to find its control or not.
    constexpr uint64_t kMostFrames = 60;
    InputScript script;
    std::string error;
    try {
        // A refused script ends the check here, before an app is built for it.
        if (!parseInputScript(input, kFile, script, &error))
            return error.empty() ? "refused with no message" : refusalStartingWith(error, kFile);
    } catch (...) {
        return whatEscaped();
    }
    std::unique_ptr<App> app = startedGame();
    try {
        app->loadSceneNow("Home");
    } catch (...) {
        return "the home screen did not build: " + whatEscaped();
    }
    std::string missed;
    if (std::string failure = playScript(std::move(app), script, kMostFrames, missed);
        !failure.empty())
        return failure;
    // Still empty if each tap that was played found its control, or if the frames ran out before a
    // tap was due.
    if (missed.empty()) return "";
    if (std::string bad = refusalStartingWith(missed, kFile); !bad.empty()) return bad;
    // Must match the host's wording; the control's name follows the quote.
    if (missed.find(": no shown control called '") == std::string::npos)
        return "a missed tap that does not say so: " + missed;
    // Unsigned, because the bytes of a UTF-8 name from 0x80 up would be negative in a signed char
    // and count as below 0x20.
    for (unsigned char c : missed)
        if (c < 0x20 || c == 0x7f) return "a missed tap's line holds a control character";
    return "";
}

} // namespace hd::fuzz

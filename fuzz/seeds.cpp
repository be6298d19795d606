// Writes what the fuzz runs start from into the folder given:
//   template/  each replaceable template's real file, behind the byte that picks it;
//   journey/   each scene and template file the whole-app run can replace, likewise;
//   taps.dict  the names a script can tap: every object name and handler of the scenes;
//   store/     preference stores as the game writes them;
//   json.dict  a libFuzzer dictionary of the words of our data: every key and string of the
//              scenes and templates, and numbers at the edges of what a float or an int holds;
//   store.dict the words of a SQLite file and of our one table.
// Scenes and input scripts need no such byte; make fuzz copies them as they are.
#include "fuzz/contracts.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;

void collectWords(const nlohmann::json& j, std::set<std::string>& words) {
    if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            words.insert(nlohmann::json(it.key()).dump());
            if (it.key() != "comment") collectWords(it.value(), words);
        }
    } else if (j.is_array()) {
        for (const nlohmann::json& e : j)
            collectWords(e, words);
    } else if (j.is_string() && j.get<std::string>().size() < 40) {
        words.insert(j.dump());
    }
}

// The object names of a scene, and the handlers its controls name ("Owner.Handler" and the
// handler alone).
std::set<std::string> controlNames(const nlohmann::json& j) {
    std::set<std::string> names;
    auto walk = [&](const auto& self, const nlohmann::json& v) -> void {
        if (v.is_object()) {
            for (auto it = v.begin(); it != v.end(); ++it) {
                if (it.key() == "name" && it.value().is_string())
                    names.insert(it.value().get<std::string>());
                if ((it.key() == "onClick" || it.key() == "onValueChanged") &&
                    it.value().is_array())
                    for (const nlohmann::json& h : it.value())
                        if (h.is_string()) {
                            std::string handler = h.get<std::string>();
                            names.insert(handler);
                            names.insert(handler.substr(handler.find('.') + 1));
                        }
                self(self, it.value());
            }
        } else if (v.is_array()) {
            for (const nlohmann::json& e : v)
                self(self, e);
        }
    };
    walk(walk, j);
    return names;
}

// A dictionary entry: the word in quotes, with quotes, backslashes and other bytes escaped.
std::string entry(const std::string& word) {
    std::string out = "\"";
    for (unsigned char c : word) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c >= 0x7f) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

bool writeDict(const fs::path& path, const std::set<std::string>& words) {
    std::ofstream dict(path);
    for (const std::string& w : words)
        dict << entry(w) << "\n";
    if (!dict) std::fprintf(stderr, "fuzz_seeds: cannot write %s\n", path.c_str());
    return static_cast<bool>(dict);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seeds DIR\n");
        return 2;
    }
    const fs::path out = argv[1];
    const fs::path assets = HUEDROP_ASSETS_DIR;
    fs::create_directories(out / "store");
    fs::create_directories(out / "services");

    // Behind the byte that picks it, each file as it is.
    auto picked = [&](const char* target, const std::vector<std::string>& files,
                      const std::string& folder, const std::string& ending) {
        fs::create_directories(out / target);
        for (size_t i = 0; i < files.size(); ++i) {
            std::string name = fs::path(files[i]).filename().string();
            std::ofstream seed(out / target / name, std::ios::binary);
            seed << static_cast<char>(i)
                 << hd::fuzz::readFile(assets / folder / (files[i] + ending));
            if (!seed) {
                std::fprintf(stderr, "fuzz_seeds: cannot write the %s seed %s\n", target,
                             name.c_str());
                return false;
            }
        }
        return true;
    };
    if (!picked("template", hd::fuzz::replaceableTemplates(), "templates", ".json") ||
        !picked("journey", hd::fuzz::journeyFiles(), "", ""))
        return 1;

    // The SQLite files, each in the folder of its target.
    for (const char* target : {"store", "services"}) {
        const auto seeds =
            std::string(target) == "store" ? hd::fuzz::storeSeeds() : hd::fuzz::servicesSeeds();
        for (const auto& [name, bytes] : seeds) {
            std::ofstream seed(out / target / name, std::ios::binary);
            seed << bytes;
            if (bytes.empty() || !seed) {
                std::fprintf(stderr, "fuzz_seeds: cannot write the %s seed %s\n", target,
                             name.c_str());
                return 1;
            }
        }
    }
    // The header's magic, the schema's words, and what SQLite's own tables and pragmas are
    // called: the parts of a file a mutation most likely breaks in a new way.
    std::ofstream storeDict(out / "store.dict");
    for (const std::string& w :
         {std::string("SQLite format 3", 16), std::string("table"), std::string("index"),
          std::string("prefs"), std::string("sqlite_master"), std::string("sqlite_autoindex_"),
          std::string("CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID"),
          std::string("CREATE TRIGGER"), std::string("CREATE VIEW"), std::string("key"),
          std::string("value"), std::string("\x7f\xff\xff\xff"), std::string("\x80\x00\x00\x00", 4),
          std::string("\x00\x00\x10\x00", 4), std::string("\x01\x01", 2),
          std::string("\x02\x02", 2)})
        storeDict << entry(w) << "\n";
    if (!storeDict) {
        std::fprintf(stderr, "fuzz_seeds: cannot write the store dictionary\n");
        return 1;
    }

    std::set<std::string> words = {"{",     "}",          "[",           "]",
                                   ",",     ":",          "null",        "true",
                                   "false", "0",          "-1",          "0.5",
                                   "1e39",  "-1e39",      "1e-46",       "3e38",
                                   "1e308", "2147483648", "-2147483649", "18446744073709551616",
                                   "\"\""};
    for (const char* folder : {"scenes", "templates"})
        for (const fs::directory_entry& e : fs::directory_iterator(assets / folder))
            collectWords(nlohmann::json::parse(hd::fuzz::readFile(e.path()), nullptr, false),
                         words);
    if (!writeDict(out / "json.dict", words)) return 1;

    // What a tap can name: the scenes' object names and handlers, and the words of a line.
    std::set<std::string> names = {"tap ",  " tap ", "\n",         "#",         "AdClose",
                                   "down ", "up ",   "swipe left", "app pause", "key escape"};
    for (const fs::directory_entry& e : fs::directory_iterator(assets / "scenes"))
        for (const std::string& w :
             controlNames(nlohmann::json::parse(hd::fuzz::readFile(e.path()), nullptr, false)))
            names.insert(w);
    return writeDict(out / "taps.dict", names) ? 0 : 1;
}

// Writes what the fuzz runs start from into the folder given:
//   template/  each replaceable template's real file, behind the byte that picks it;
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

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seeds DIR\n");
        return 2;
    }
    const fs::path out = argv[1];
    const fs::path assets = HUEDROP_ASSETS_DIR;
    fs::create_directories(out / "template");
    fs::create_directories(out / "store");
    fs::create_directories(out / "services");

    const std::vector<std::string>& names = hd::fuzz::replaceableTemplates();
    for (size_t i = 0; i < names.size(); ++i) {
        std::ofstream seed(out / "template" / names[i], std::ios::binary);
        seed << static_cast<char>(i)
             << hd::fuzz::readFile(assets / "templates" / (names[i] + ".json"));
        if (!seed) {
            std::fprintf(stderr, "fuzz_seeds: cannot write the seed of %s\n", names[i].c_str());
            return 1;
        }
    }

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
    std::ofstream dict(out / "json.dict");
    for (const std::string& w : words)
        dict << entry(w) << "\n";
    if (!dict) {
        std::fprintf(stderr, "fuzz_seeds: cannot write the dictionary\n");
        return 1;
    }
    return 0;
}

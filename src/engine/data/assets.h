#pragma once
// Scene and template data files under assets/, parsed once and kept.
#include <nlohmann/json.hpp>

#include <atomic>
#include <cstdint>
#include <future>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace hd {

// A data problem, with the file (and line, when the parser knows it) in the message.
class DataError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Template {
    std::string name;
    std::string file;
    nlohmann::json data;
    // Never shared by two templates, even when a replaced one's memory is reused: what is
    // learnt from a template (that it was checked, its prototype) is kept under it.
    uint64_t serial = nextSerial();

private:
    static uint64_t nextSerial() {
        static std::atomic<uint64_t> n{0};
        return ++n;
    }
};

struct SceneData {
    std::string name;
    std::string file;
    nlohmann::json data;
};

// Reads a JSON file; a syntax error names the file and line.
nlohmann::json readJsonFile(const std::string& path);
// Parses JSON text that `file` names in messages; any parser error is a DataError.
nlohmann::json parseJsonText(const std::string& text, const std::string& file);

class Assets {
public:
    explicit Assets(std::string root);
    const std::string& root() const { return root_; }

    const Template& templ(const std::string& name);                  // throws DataError
    std::shared_ptr<const SceneData> scene(const std::string& name); // throws DataError
    static std::shared_ptr<const SceneData> loadSceneFile(const std::string& root,
                                                          const std::string& name);
    bool sceneExists(const std::string& name) const;
    // Starts reading and parsing these scenes on workers; scene() then waits for each, and
    // says what was wrong with it.
    void readAhead(const std::vector<std::string>& names);
    // Names come from data and flags: plain file names inside the assets folder (letters,
    // digits, '_' and '-', at most 64).
    static bool validName(const std::string& name);
    // Data given as text instead of a file under the root (tests and fuzzing): it takes the
    // place of the file of that name, and `file` names it in messages. Throw DataError.
    void putTemplate(const std::string& name, const std::string& text, const std::string& file);
    void putScene(const std::string& name, const std::string& text, const std::string& file);
    // The scene names by build index, from scenes/build.json: a list of the names of scenes
    // there are. Throws DataError naming the file.
    const std::vector<std::string>& buildScenes();
    // The list given as text instead (tests and fuzzing); throws DataError naming `file`.
    void putBuildList(const std::string& text, const std::string& file);

private:
    std::vector<std::string> readBuildList(const nlohmann::json& j, const std::string& file) const;

    std::string root_;
    std::map<std::string, std::unique_ptr<Template>> templates_;
    std::map<std::string, std::shared_ptr<const SceneData>> scenes_;
    std::map<std::string, std::future<std::shared_ptr<const SceneData>>> reading_;
    std::vector<std::string> build_;
    bool buildLoaded_ = false;
};

} // namespace hd

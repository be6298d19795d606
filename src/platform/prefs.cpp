// Placeholder until the SQLite store lands: keeps values in memory.
#include "platform/prefs.h"

#include <cstdlib>
#include <map>
#include <variant>

namespace hd {

struct PreferenceStore::Impl {
    std::map<std::string, std::variant<int, std::string>> values;
};

PreferenceStore::PreferenceStore() : impl_(std::make_unique<Impl>()) {}
PreferenceStore::~PreferenceStore() = default;

std::unique_ptr<PreferenceStore> PreferenceStore::open(const std::string&) {
    return std::make_unique<PreferenceStore>();
}

int PreferenceStore::getInt(const std::string& key, int d) const {
    auto it = impl_->values.find(key);
    if (it == impl_->values.end() || !std::holds_alternative<int>(it->second)) return d;
    return std::get<int>(it->second);
}

std::string PreferenceStore::getString(const std::string& key, const std::string& d) const {
    auto it = impl_->values.find(key);
    if (it == impl_->values.end() || !std::holds_alternative<std::string>(it->second)) return d;
    return std::get<std::string>(it->second);
}

bool PreferenceStore::hasKey(const std::string& key) const {
    return impl_->values.count(key) != 0;
}
void PreferenceStore::setInt(const std::string& key, int v) {
    impl_->values[key] = v;
}
void PreferenceStore::setString(const std::string& key, const std::string& v) {
    impl_->values[key] = v;
}
bool PreferenceStore::transaction(const std::function<void()>& fn) {
    fn();
    ++commits_;
    return true;
}

std::string defaultDataDir() {
    const char* x = std::getenv("XDG_DATA_HOME");
    if (x && *x) return std::string(x) + "/huedrop";
    const char* h = std::getenv("HOME");
    return std::string(h ? h : ".") + "/.local/share/huedrop";
}

} // namespace hd

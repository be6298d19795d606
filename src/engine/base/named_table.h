#pragma once
// Things registered by name and numbered in the order their names first came: the picture and
// clip libraries. A second thing under a name takes the first one's place and number.
#include <map>
#include <string>
#include <vector>

namespace hd {

template <class T> class NamedTable {
public:
    int add(const std::string& name, T item) {
        auto [it, isNew] = byName_.try_emplace(name, static_cast<int>(items_.size()));
        if (isNew)
            items_.push_back(std::move(item));
        else
            items_[it->second] = std::move(item);
        return it->second;
    }
    int find(const std::string& name) const {
        auto it = byName_.find(name);
        return it == byName_.end() ? -1 : it->second;
    }
    const T* at(int id) const {
        return id >= 0 && id < static_cast<int>(items_.size()) ? &items_[id] : nullptr;
    }
    size_t size() const { return items_.size(); }

private:
    std::map<std::string, int> byName_;
    std::vector<T> items_;
};

} // namespace hd

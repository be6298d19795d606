#pragma once
// Tags interned once per process: a tag is a pointer to its one stored name, so comparing two
// is comparing two pointers, and reading the name back costs nothing.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace hd {

class Tag {
public:
    Tag() = default; // untagged
    explicit Tag(std::string_view name);
    // The tag with this name if any object ever had it; untagged otherwise (no object can
    // carry a name that was never interned, so a search for it finds nothing).
    static Tag find(std::string_view name);

    const std::string& name() const;
    // The empty name is never interned: untagged is the null pointer and nothing else.
    bool empty() const { return !name_; }
    bool operator==(const Tag& o) const { return name_ == o.name_; }
    bool operator==(std::string_view other) const { return name() == other; }
    size_t hash() const { return std::hash<const void*>()(name_); }

private:
    const std::string* name_ = nullptr;
};

struct TagHash {
    size_t operator()(const Tag& t) const { return t.hash(); }
};

} // namespace hd

#include "providers/disk_writes.h"

#include <utility>

namespace hd {

namespace {
std::function<void()>& listener() {
    static auto* l = new std::function<void()>(); // outlives every store that writes at exit
    return *l;
}
} // namespace

void onDiskWrite(std::function<void()> l) {
    listener() = std::move(l);
}

void diskWritten() {
    if (listener()) listener()();
}

} // namespace hd

// Placeholder until the local provider lands.
#include "platform/analytics.h"

namespace hd {

void LocalAnalytics::setCustomUserId(const std::string&) {
    // A kind missing from the map starts at 0, so its first call makes 1; a kind never called has
    // no entry in counts() at all.
    ++counts_["userId"];
}
void LocalAnalytics::initialize() {
    ++counts_["initialize"];
}
void LocalAnalytics::progression(ProgressionStatus, const std::string&, int) {
    ++counts_["progression"];
}
void LocalAnalytics::resource(ResourceFlow, const std::string&, float, const std::string&,
                              const std::string&) {
    ++counts_["resource"];
}
void LocalAnalytics::append(const std::string&, const std::string&) {}

} // namespace hd

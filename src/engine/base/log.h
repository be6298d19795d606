#pragma once
// The diagnostic log: quiet unless the player or a developer asks for it (--log).
#include <string_view>

namespace hd::log {

void setEnabled(bool on);
bool enabled();
void write(std::string_view line);
// What the player must hear of whatever the log says (progress that is not being kept): one
// line on standard error, "huedrop: warning: " first, its control characters escaped.
void warn(std::string_view line);

} // namespace hd::log

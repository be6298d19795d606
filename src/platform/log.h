#pragma once
// The diagnostic log: quiet unless the player or a developer asks for it (--log).
#include <string_view>

namespace hd::log {

void setEnabled(bool on);
bool enabled();
void write(std::string_view line);

} // namespace hd::log

/*
 * Fills all five service pointers at construction, so the getters, which dereference them
 * directly, work before a setter has run; only the folder lock starts out null.
 */
#include "providers/services.h"

namespace hd {

namespace {
LocalDeviceOptions memoryDevice() {
    LocalDeviceOptions o;
    o.checkNetwork = false; // tests: always online unless told otherwise
    return o;
}
} // namespace

Services::Services()
    : prefs_(std::make_unique<PreferenceStore>()),
      device_(std::make_unique<LocalDevice>(memoryDevice())),
      ads_(std::make_unique<LocalAdProvider>()), analytics_(std::make_unique<LocalAnalytics>()),
      gameServices_(std::make_unique<GameServices>()) {}

Services::~Services() = default;

} // namespace hd

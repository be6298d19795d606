// libFuzzer: stored game-services files against the platform's promise, a report and a reopen
// included.
#include "fuzz/target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return hd::fuzz::runContract(hd::fuzz::checkServices, data, size);
}

// libFuzzer: events files against the summary's promise.
#include "fuzz/target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return hd::fuzz::runContract(hd::fuzz::checkEvents, data, size);
}

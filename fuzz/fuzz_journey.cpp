// libFuzzer: the whole app, loading to skins by its buttons, on an asset tree with one file
// replaced.
#include "fuzz/target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return hd::fuzz::runContract(hd::fuzz::checkJourney, data, size);
}

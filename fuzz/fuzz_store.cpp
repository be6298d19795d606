// libFuzzer: stored preference files against the store's promise, a write and a reopen
// included.
#include "fuzz/target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return hd::fuzz::runContract(hd::fuzz::checkStore, data, size);
}

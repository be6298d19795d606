// libFuzzer: the scene list, checked as a start checks it, then the loading screen played.
#include "fuzz/target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return hd::fuzz::runContract(hd::fuzz::checkSceneList, data, size);
}

// libFuzzer: the endless shaft's templates, built by the level generator as in a run.
#include "fuzz/target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return hd::fuzz::runContract(hd::fuzz::checkTemplate, data, size);
}

// libFuzzer: scene files against the scene loader's promise, a few frames of play included.
#include "fuzz/target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return hd::fuzz::runContract(hd::fuzz::checkScene, data, size);
}

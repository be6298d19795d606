// libFuzzer: saved values as the game reads them (banks and counters at the edges of an
// integer, negative amounts, skins out of range) against what the game may hold.
#include "fuzz/target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return hd::fuzz::runContract(hd::fuzz::checkSavedValues, data, size);
}

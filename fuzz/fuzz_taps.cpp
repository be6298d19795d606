// libFuzzer: input scripts played on the home screen, their taps by name through the touch path.
#include "fuzz/target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return hd::fuzz::runContract(hd::fuzz::checkTaps, data, size);
}

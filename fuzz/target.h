#pragma once
// What every libFuzzer entry point does: a broken promise stops the run like a crash, so
// libFuzzer keeps the input that broke it.
#include "fuzz/contracts.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace hd::fuzz {

inline int runContract(std::string (*check)(const std::string&), const uint8_t* data, size_t size) {
    std::string failure = check(std::string(reinterpret_cast<const char*>(data), size));
    if (!failure.empty()) {
        std::fprintf(stderr, "contract broken: %s\n", failure.c_str());
        std::abort();
    }
    return 0;
}

} // namespace hd::fuzz

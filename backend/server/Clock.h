#pragma once

#include <chrono>
#include <cstdint>

namespace backend {

// Wall-clock time as the protocol counts it.
struct Clock {
    static std::int64_t NowMs() {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::system_clock::now().time_since_epoch()).count();
    }
    static std::int64_t NowSeconds() { return NowMs() / 1000; }
};

} // namespace backend

#pragma once

#include <array>
#include <cstdint>
#include <mutex>
#include <string>

namespace backend {

// 20-character ids that sort by time: 8 characters of milliseconds, then 12 random characters that
// count up within one millisecond, so ids of one process sort in the order they were made.
class PushIdGenerator {
public:
    static constexpr std::string_view kAlphabet = "-0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklmnopqrstuvwxyz";

    std::string Next(std::int64_t nowMs);

private:
    std::mutex m_mutex;
    std::int64_t m_lastMs = -1;
    std::array<std::uint8_t, 12> m_random{};
};

} // namespace backend

#pragma once

#include <cstdint>
#include <string_view>

namespace backend {

// A Range header read as RFC 9110 (section 14) has it, for a representation of `size` bytes.
// Anything that is not a valid "bytes" ranges-specifier is ignored (the whole file is served);
// several ranges are served whole too, since answers are never multipart.
struct RangeHeader {
    enum class Kind { Whole, Part, Unsatisfiable };
    Kind kind = Kind::Whole;
    std::uint64_t first = 0;  // for Part: the bytes first..last
    std::uint64_t last = 0;

    static RangeHeader Parse(std::string_view value, std::uint64_t size);
};

} // namespace backend

#pragma once

#include "backend/store/Store.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <unordered_map>

namespace backend {

// The value of each listened path as its streams know it, kept up to date from committed
// changes, so that telling what a change changed needs no read of the old value. Not locked:
// its owner orders the calls.
class ListenedValues {
public:
    struct Entry {
        nlohmann::json value;
        std::uint64_t sequence = 0;  // the last committed batch the value holds
    };

    Entry* Find(const std::string& path);
    Entry& Put(const std::string& path, PositionedValue positioned);
    void Forget(const std::string& path);

    // Makes `change` to `value`, the value at `listened`.
    static void Apply(const std::string& listened, const TreeChange& change, nlohmann::json& value);

private:
    std::unordered_map<std::string, Entry> m_entries;
};

} // namespace backend

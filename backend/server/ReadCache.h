#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace backend {

// Small values read lately, by path, so that a repeated read costs no store read. Every committed
// write drops what it touches (its path, the paths above and below it) before its writer hears it
// is done, and a value read before a change can no longer be kept after it: a read after a write
// always sees it. Bounded in bytes: past its budget it starts over.
class ReadCache {
public:
    using Value = std::shared_ptr<const nlohmann::json>;

    explicit ReadCache(std::size_t budgetBytes = 64 * 1024 * 1024) : m_budget(budgetBytes) {}

    std::optional<Value> Find(const std::string& path) const;
    // Take it before reading the store; Keep then keeps the value only if nothing changed meanwhile.
    std::uint64_t Generation() const;
    void Keep(const std::string& path, Value value, std::uint64_t generation);
    // The tree changed at these paths.
    void Drop(const std::vector<std::string>& paths);

private:
    struct Entry {
        Value value;
        std::size_t bytes = 0;
    };

    std::size_t m_budget;
    mutable std::mutex m_mutex;
    std::uint64_t m_generation = 0;
    std::size_t m_bytes = 0;
    std::map<std::string, Entry, std::less<>> m_entries;
};

} // namespace backend

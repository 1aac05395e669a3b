#include "backend/server/ReadCache.h"

#include "backend/store/TreePath.h"

namespace backend {
namespace {

// Values larger than this are read from the store each time: they are rare, and would crowd out many small ones.
constexpr std::size_t kMaxValueBytes = 16 * 1024;

// About what the value takes, or nothing when it is over kMaxValueBytes; stops counting there.
std::optional<std::size_t> SmallSize(const nlohmann::json& value, std::size_t& total) {
    total += 16;
    if (value.is_string()) total += value.get_ref<const std::string&>().size();
    if (value.is_structured()) {
        for (const auto& [key, child] : value.items()) {
            total += key.size();
            if (total > kMaxValueBytes || !SmallSize(child, total)) return std::nullopt;
        }
    }
    if (total > kMaxValueBytes) return std::nullopt;
    return total;
}

} // namespace

std::optional<ReadCache::Value> ReadCache::Find(const std::string& path) const {
    std::lock_guard lock(m_mutex);
    auto found = m_entries.find(path);
    if (found == m_entries.end()) return std::nullopt;
    return found->second.value;
}

std::uint64_t ReadCache::Generation() const {
    std::lock_guard lock(m_mutex);
    return m_generation;
}

void ReadCache::Keep(const std::string& path, Value value, std::uint64_t generation) {
    std::size_t bytes = path.size();
    if (!SmallSize(*value, bytes)) return;
    std::lock_guard lock(m_mutex);
    if (generation != m_generation) return;  // a change came in between: the value may predate it
    if (m_bytes + bytes > m_budget) {
        m_entries.clear();
        m_bytes = 0;
    }
    auto [entry, added] = m_entries.try_emplace(path);
    if (!added) m_bytes -= entry->second.bytes;
    entry->second = Entry{std::move(value), bytes};
    m_bytes += bytes;
}

void ReadCache::Drop(const std::vector<std::string>& paths) {
    std::lock_guard lock(m_mutex);
    ++m_generation;
    auto erase = [this](std::map<std::string, Entry, std::less<>>::iterator at) {
        m_bytes -= at->second.bytes;
        return m_entries.erase(at);
    };
    for (const auto& path : paths) {
        if (m_entries.empty()) return;
        if (path.empty()) {
            m_entries.clear();
            m_bytes = 0;
            return;
        }
        for (const auto& ancestor : TreePath::Ancestors(path)) {
            if (auto found = m_entries.find(ancestor); found != m_entries.end()) erase(found);
        }
        if (auto found = m_entries.find(path); found != m_entries.end()) erase(found);
        auto end = m_entries.lower_bound(TreePath::DescendantsEnd(path));
        for (auto it = m_entries.lower_bound(TreePath::DescendantsBegin(path)); it != end;) it = erase(it);
    }
}

} // namespace backend

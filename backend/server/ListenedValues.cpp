/*
 * Keeps one value and sequence per listened path and works committed writes into such a value.
 * Apply changes the value alone; the entry's sequence is left for the caller to advance.
 */
#include "backend/server/ListenedValues.h"

#include "backend/server/TreeQuery.h"
#include "backend/store/JsonLeaves.h"
#include "backend/store/TreePath.h"


namespace backend {

ListenedValues::Entry* ListenedValues::Find(const std::string& path) {
    auto found = m_entries.find(path);
    // The pointer stays good while other paths are added, until this path is forgotten.
    return found == m_entries.end() ? nullptr : &found->second;
}

ListenedValues::Entry& ListenedValues::Put(const std::string& path, PositionedValue positioned) {
    return m_entries[path] = Entry{std::move(positioned.value), positioned.sequence};
}

void ListenedValues::Forget(const std::string& path) { m_entries.erase(path); }

void ListenedValues::Apply(const std::string& listened, const TreeChange& change, nlohmann::json& value) {
    for (const auto& write : change.writes) {
        if (TreePath::IsAtOrBelow(listened, write.path)) {
            // For listened "a/b", a write of {"b":1} at "a" makes the value 1, whatever it was
            // before.
            value = TreeQuery::ValueAt(write.value, TreePath::RelativeTo(listened, write.path));
            return;
        }
    }
    // The writes lie below (or beside) it.
    for (const auto& write : change.writes) {
        if (TreePath::IsAtOrBelow(write.path, listened)) {
            JsonLeaves::SetAt(value, TreePath::RelativeTo(write.path, listened), write.value);
        }
    }
}

} // namespace backend

#include "backend/server/ListenedValues.h"

#include "backend/server/TreeQuery.h"
#include "backend/store/JsonLeaves.h"
#include "backend/store/TreePath.h"

#include <algorithm>

namespace backend {

ListenedValues::Entry* ListenedValues::Find(const std::string& path) {
    auto found = m_entries.find(path);
    return found == m_entries.end() ? nullptr : &found->second;
}

ListenedValues::Entry& ListenedValues::Put(const std::string& path, PositionedValue positioned) {
    return m_entries[path] = Entry{std::move(positioned.value), positioned.sequence};
}

void ListenedValues::Forget(const std::string& path) { m_entries.erase(path); }

nlohmann::json ListenedValues::After(const std::string& listened, const TreeChange& change, const nlohmann::json& old) {
    for (const auto& write : change.writes) {
        if (TreePath::IsAtOrBelow(listened, write.path)) {
            return TreeQuery::ValueAt(write.value, TreePath::RelativeTo(listened, write.path));
        }
    }
    // The writes lie below (or beside) it: redo them on its leaves as the store does on its rows,
    // so the value comes out as a read would give it.
    auto leaves = JsonLeaves::Flatten(listened, old);
    bool changed = false;
    for (std::size_t i = 0; i < change.writes.size(); ++i) {
        const std::string& path = change.writes[i].path;
        if (!TreePath::IsAtOrBelow(path, listened)) continue;
        changed = true;
        std::erase_if(leaves, [&](const JsonLeaves::Leaf& leaf) {
            // The write's subtree goes, and so does a scalar on its way down.
            return TreePath::IsAtOrBelow(leaf.first, path) || TreePath::IsAtOrBelow(path, leaf.first);
        });
        leaves.insert(leaves.end(), change.leaves[i].begin(), change.leaves[i].end());
    }
    return changed ? JsonLeaves::Assemble(listened, leaves) : old;
}

} // namespace backend

/*
 * Flattens each write once, then rewrites its value into read form from those leaves, keeping
 * `leaves` parallel to `writes`.
 */
#include "backend/store/TreeChange.h"

namespace backend {

TreeChange TreeChange::Of(std::string base, bool isPatch, std::vector<TreeWrite> writes) {
    TreeChange change{std::move(base), isPatch, std::move(writes), {}, {}};
    change.leaves.reserve(change.writes.size());
    for (auto& write : change.writes) {
        change.leaves.push_back(JsonLeaves::Flatten(write.path, write.value));
        // Needs the leaves first, since the value is moved away here.
        write.value = JsonLeaves::ReadForm(write.path, std::move(write.value), change.leaves.back());
    }
    return change;
}

} // namespace backend

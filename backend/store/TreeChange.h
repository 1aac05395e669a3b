#pragma once

#include "backend/store/JsonLeaves.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace backend {

// One change of the tree: the value at `path` becomes `value` (null removes it).
// Paths are `/`-separated keys without a leading slash; the root is the empty path.
struct TreeWrite {
    std::string path;
    nlohmann::json value;
};

// What one request changed: its writes, as a later read gives their values back, and the path it
// named (a PATCH names the parent of its writes), which listeners' events are told relative to.
struct TreeChange {
    std::string base;
    bool isPatch = false;
    std::vector<TreeWrite> writes;
    // The scalar leaves of each write, flattened once for both the answer and the store. Empty for
    // changes read back from the store's feed.
    std::vector<std::vector<JsonLeaves::Leaf>> leaves;
    // Each write's value as JSON text where its writer has made that text already (else empty or
    // missing), so that listeners' events need not make it again.
    std::vector<std::string> texts;

    // Flattens each value once and keeps it in the form a read gives (empty containers gone,
    // dense objects as arrays).
    static TreeChange Of(std::string base, bool isPatch, std::vector<TreeWrite> writes);
};

} // namespace backend

#pragma once

#include <string>

// The service state operators set at the database node ActiveState.
struct ActiveStateInfo {
    bool isService = false;
    std::string Comment;  // shown by the maintenance scene

    template <typename V>
    void Visit(V& v) {
        v("isService", isService);
        v("Comment", Comment);
    }
};

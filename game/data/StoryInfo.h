#pragma once

#include <string>

// A chapter named by id.
struct StoryInfo {
    std::string key;

    template <typename V>
    void Visit(V& v) {
        v("key", key);
    }
};

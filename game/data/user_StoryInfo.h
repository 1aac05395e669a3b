#pragma once

#include <string>

// A chapter the player has opened.
struct user_StoryInfo {
    std::string id;
    bool opened = false;

    template <typename V>
    void Visit(V& v) {
        v("id", id);
        v("opened", opened);
    }
};

#include "backend/server/ReadCache.h"

#include <gtest/gtest.h>

using backend::ReadCache;
using nlohmann::json;

namespace {

ReadCache::Value V(json value) { return std::make_shared<const json>(std::move(value)); }

// A change drops what a later read would see differently: its path, the paths above it and below it.
TEST(ReadCacheTest, AChangeDropsItsPathAndThoseAboveAndBelowIt) {
    struct Case {
        std::string changed;
        std::vector<std::string> dropped, kept;
    };
    const std::vector<Case> cases = {
        {"a/b", {"a", "a/b", "a/b/c"}, {"a/bc", "a/c", "x"}},
        {"a", {"a", "a/b", "a/b/c", "a/bc", "a/c"}, {"x"}},
        {"a/b/c/d", {"a", "a/b", "a/b/c"}, {"a/bc", "a/c", "x"}},
        {"", {"a", "a/b", "a/b/c", "a/bc", "a/c", "x"}, {}},
    };
    for (const auto& c : cases) {
        ReadCache cache;
        for (const char* path : {"a", "a/b", "a/b/c", "a/bc", "a/c", "x"}) cache.Keep(path, V(path), cache.Generation());
        cache.Drop({c.changed});
        for (const auto& path : c.dropped) EXPECT_FALSE(cache.Find(path)) << c.changed << " kept " << path;
        for (const auto& path : c.kept) EXPECT_TRUE(cache.Find(path)) << c.changed << " dropped " << path;
    }
}

// A value read before a change must not be kept after it, nor one too large for the cache.
TEST(ReadCacheTest, KeepsNoValueReadBeforeAChangeNorOneTooLarge) {
    ReadCache cache;
    auto before = cache.Generation();
    cache.Drop({"elsewhere"});
    cache.Keep("p", V(1), before);
    EXPECT_FALSE(cache.Find("p"));

    cache.Keep("big", V(std::string(100 * 1024, 'x')), cache.Generation());
    EXPECT_FALSE(cache.Find("big"));
    cache.Keep("p", V(2), cache.Generation());
    ASSERT_TRUE(cache.Find("p"));
    EXPECT_EQ(**cache.Find("p"), 2);
}

} // namespace

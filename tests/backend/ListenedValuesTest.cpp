#include "backend/server/ListenedValues.h"
#include "backend/store/SqliteStore.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

using backend::ListenedValues;
using backend::SqliteStore;
using backend::TreeChange;
using nlohmann::json;

namespace {

// The kept value of a listened path must come out as a read of the store after the same change.
TEST(ListenedValuesTest, AChangeGivesWhatTheStoreReadsBack) {
    struct Case {
        const char* listened;
        json before;
        bool isPatch;
        std::vector<backend::TreeWrite> writes;
    };
    const std::vector<Case> cases = {
        {"p", {{"a", 1}, {"b", 2}}, false, {{"p/a", 5}}},
        {"p", {{"a", 1}}, false, {{"p/a/deep", "x"}}},                 // a scalar becomes an object
        {"p", 7, false, {{"p/a", 1}}},                                 // the listened scalar itself goes
        {"p", {{"a", {{"b", 1}}}}, false, {{"p/a/b", nullptr}}},       // removing the last child removes its parent
        {"p", json::array({1, 2, 3}), false, {{"p/9", 9}}},            // sparse enough to read as an object
        {"p", json::array({1, 2, 3}), false, {{"p/1", nullptr}}},      // still dense: an array with a gap
        {"p", {{"0", 1}, {"2", 3}}, false, {{"p/1", 2}}},              // an object that now reads as an array
        {"p/q", {{"x", 1}}, false, {{"p", {{"q", {{"y", 2}}}}}}},      // a write above replaces it
        {"p/q", {{"x", 1}}, false, {{"p", nullptr}}},
        {"p", {{"a", 1}}, true, {{"p/b", {{"c", 2}}}, {"p/a", nullptr}}},
        {"p", {{"a", 1}}, false, {{"other", 3}}},                      // beside it: unchanged
        {"p", {{"a", 1}}, false, {{"p/b/c", nullptr}}},                // removing what is not there
        {"p", {{"a", json::array({1, 2})}}, false, {{"p/a/1/x", 3}}},  // a scalar in an array becomes an object
        {"p", json::array({1, 2, 3, 4}), true, {{"p/0", nullptr}, {"p/1", nullptr}}},
        {"p", {{"u1", {{"coins", 1}}}, {"u2", {{"coins", 2}}}}, false, {{"p/u2/coins", 3}}},
    };
    for (const auto& c : cases) {
        TempFolder dir;
        SqliteStore store(dir.File("db.sqlite"));
        store.Write({{c.listened, c.before}});
        auto change = TreeChange::Of(c.listened, c.isPatch, c.writes);
        store.Commit(change);
        json kept = store.Read(c.listened);
        ListenedValues::Apply(c.listened, change, kept);
        EXPECT_EQ(kept, store.Read(c.listened))
            << c.listened << " " << c.before.dump() << " then " << c.writes.front().path;
    }
}

} // namespace

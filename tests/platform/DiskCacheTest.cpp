/*
 * Checks a cache that keeps byte strings in files, found by a kind and a key, under a cap on their
 * total size. The tests work through the cache's own calls and also look at or spoil the files
 * beneath it, to see that damage reads as a miss and that the longest unused entries make room for
 * new ones. Each test has its own temporary folder.
 */
#include "engine/platform/DiskCache.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <thread>

using engine::CacheKey;
using engine::DiskCache;
namespace fs = std::filesystem;

namespace {

// Each stored file takes this many bytes on top of its content, and they count towards StoredBytes
// and the cap.
constexpr std::size_t kHeaderBytes = 64;

std::vector<fs::path> FilesIn(const fs::path& folder) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) files.push_back(entry.path());
    return files;
}

class DiskCacheTest : public ::testing::Test {
protected:
    void SetUp() override { cache.Open(folder.Path() / "cache", 1 << 20); }

    fs::path OnlyFile() {
        auto files = FilesIn(folder.Path() / "cache");
        EXPECT_EQ(files.size(), 1u);
        // An empty path instead of front() on an empty list, which would be undefined; the
        // expectation above has already failed the test by then.
        return files.empty() ? fs::path() : files.front();
    }

    // Declared before the cache, so it is destroyed after it and the files' folder outlasts their
    // user.
    TempFolder folder;
    DiskCache cache;
    const CacheKey key = CacheKey::Of("recipe one");
};

TEST_F(DiskCacheTest, KeepsBytesByKeyAndKindAndIsOffUntilOpened) {
    EXPECT_FALSE(cache.Read("art", key));
    // The pieces are stored joined together and read back as one string.
    cache.Write("art", key, {"painted ", "pixels"});
    EXPECT_EQ(cache.Read("art", key), "painted pixels");
    EXPECT_TRUE(cache.Contains("art", key));
    EXPECT_FALSE(cache.Read("audio", key)) << "each kind has its own files";
    EXPECT_FALSE(cache.Read("art", CacheKey::Of("recipe two")));
    cache.Write("art", key, {"painted again"});
    EXPECT_EQ(cache.Read("art", key), "painted again");
    // The second write replaces the first, so only the 13 bytes of "painted again" and one header
    // count.
    EXPECT_EQ(cache.StoredBytes(), kHeaderBytes + 13);

    DiskCache closed;
    closed.Write("art", key, {"nowhere"});
    EXPECT_FALSE(closed.IsOpen());
    EXPECT_FALSE(closed.Read("art", key));
    EXPECT_EQ(FilesIn(folder.Path() / "cache").size(), 1u);
}

// Whatever happened to the file, it reads as missing, goes away and is written whole again.
TEST_F(DiskCacheTest, DamagedTruncatedOrForeignFilesReadAsMissingAndAreRewritten) {
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> spoil;
    };
    const std::vector<Case> cases{
        {"a changed byte", [](const fs::path& file) {
             std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
             // Past the header and three bytes into "painted pixels", so the n becomes an X while
             // the length stays right; only a check of the content can notice it.
             f.seekp(kHeaderBytes + 3);
             f.put('X');
         }},
        {"cut short", [](const fs::path& file) { fs::resize_file(file, fs::file_size(file) - 5); }},
        {"only half a header", [](const fs::path& file) { fs::resize_file(file, 20); }},
        {"empty", [](const fs::path& file) { fs::resize_file(file, 0); }},
        {"another key's file", [this](const fs::path& file) {
             // This file is whole and well formed but was written for another key, so the key has
             // to be checked against the file's content and not just its name.
             DiskCache other;
             TempFolder elsewhere;
             other.Open(elsewhere.Path());
             other.Write("art", CacheKey::Of("recipe two"), {"some other picture"});
             fs::copy_file(FilesIn(elsewhere.Path()).front(), file, fs::copy_options::overwrite_existing);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        cache.Write("art", key, {"painted pixels"});
        c.spoil(OnlyFile());
        EXPECT_FALSE(cache.Read("art", key));
        EXPECT_TRUE(FilesIn(folder.Path() / "cache").empty()) << "the spoilt file is removed";
        cache.Write("art", key, {"painted pixels"});
        EXPECT_EQ(cache.Read("art", key), "painted pixels");
    }
}

TEST_F(DiskCacheTest, OverTheCapTheLeastRecentlyUsedGoFirst) {
    // Room for exactly three entries of 64 + 100 bytes, 492 in all.
    cache.Open(folder.Path() / "cache", 3 * (kHeaderBytes + 100));
    const std::string bytes(100, 'p');
    const CacheKey a = CacheKey::Of("a"), b = CacheKey::Of("b"), c = CacheKey::Of("c"), d = CacheKey::Of("d");
    for (const CacheKey& k : {a, b, c}) {
        cache.Write("art", k, {bytes});
        // The pauses keep the times of use apart, as the order of removal rests on them.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(cache.Read("art", a));  // a is used again, so b is now the oldest
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // A fourth entry makes 656 bytes, so one must go. The cap spans all kinds: an audio entry
    // pushes out an art entry.
    cache.Write("audio", d, {bytes});
    EXPECT_TRUE(cache.Contains("art", a));
    EXPECT_FALSE(cache.Contains("art", b));
    EXPECT_TRUE(cache.Contains("art", c));
    EXPECT_TRUE(cache.Contains("audio", d));
    EXPECT_EQ(cache.StoredBytes(), 3 * (kHeaderBytes + 100));

    // A later run finds the same order on disk, and clears what a run that stopped mid-write left.
    const fs::path stale = folder.Path() / "cache" / "art" / "0123.tmp99-1";
    std::ofstream(stale) << "half a file";
    // Dated back only after the write, which would set the time anew; the unnamed stream above is
    // closed by the end of its statement.
    fs::last_write_time(stale, fs::file_time_type::clock::now() - std::chrono::hours(1));
    DiskCache nextRun;
    nextRun.Open(folder.Path() / "cache", 3 * (kHeaderBytes + 100));
    // The last uses ran c, a, d, so c is now the oldest and makes room for b.
    nextRun.Write("art", b, {bytes});
    EXPECT_FALSE(nextRun.Contains("art", c));
    EXPECT_TRUE(nextRun.Contains("art", a));
    EXPECT_FALSE(fs::exists(stale));

    // One result bigger than the whole cap is not kept, and pushes nothing out.
    nextRun.Write("art", CacheKey::Of("huge"), {std::string(4 * 164, 'h')});
    // Its content alone is 656 bytes, more than the cap of 492.
    EXPECT_FALSE(nextRun.Contains("art", CacheKey::Of("huge")));
    EXPECT_TRUE(nextRun.Contains("art", a));
}

} // namespace

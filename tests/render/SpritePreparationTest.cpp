// Pictures painted on the workers and kept in the disk cache: what is found is what the painter
// makes, however the work was done and wherever it came from.
#include "engine/core/WorkerPool.h"
#include "engine/platform/DiskCache.h"
#include "engine/render/ArtPainter.h"
#include "engine/render/SpriteLibrary.h"
#include "tests/support/TempFolder.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <fstream>

using namespace engine;
using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// A badge, and a scene with a gradient, the badge (used) and a caption.
json Art() {
    // The cache test depends on who uses what: test/scene draws on "sky", "ink" and test/badge,
    // while no sprite uses "spare" and the scene does not refer to test/big.
    return json::parse(R"({
      "palette": {"sky": "#88ccff", "ink": "#332244", "spare": "#ff0000"},
      "sprites": {
        "test/badge": {"size": [40, 40], "layers": [{"shape": "circle", "center": [20, 20], "radius": 18, "fill": "ink"}]},
        "test/scene": {"size": [320, 180], "layers": [
          {"shape": "rect", "rect": [0, 0, 320, 180],
           "fill": {"type": "linear", "from": [0, 0], "to": [0, 180], "stops": ["sky", "#ffffff"]}},
          {"shape": "use", "name": "test/badge", "offset": [100, 60]},
          {"shape": "text", "text": "Hello", "center": [160, 150], "size": 24, "fill": "ink"}]},
        "test/big": {"size": [900, 600], "layers": [
          {"shape": "star", "center": [450, 300], "outer": 280, "inner": 120, "points": 9, "fill": "sky",
           "shadow": {"blur": 24, "offset": [0, 12]}},
          {"shape": "ellipse", "center": [450, 300], "radii": [200, 90], "fill": "ink", "outline": {"color": "sky", "width": 8}}]}
      }})");
}

// Copies row by row, four bytes per pixel, leaving out any padding at the row ends, so that two
// surfaces with different pitch still compare equal.
std::string Pixels(const SDL_Surface* s) {
    std::string bytes;
    for (int y = 0; y < s->h; ++y) bytes.append(static_cast<const char*>(s->pixels) + y * s->pitch, static_cast<std::size_t>(s->w) * 4);
    return bytes;
}

// What the painter makes of the recipe on this thread, with nothing in between.
std::string FreshlyPainted(SpriteLibrary& library, const std::string& name) {
    // Resolves the "use" layers through the library's own recipes, so the result follows whatever
    // document is loaded now. The name must be known, since the recipe is dereferenced.
    ArtRecipe expanded = ExpandArtRecipe(*library.Recipe(name), [&](const std::string& n) { return library.Recipe(n); });
    SDL_Surface* painted = ArtPainter::Paint(expanded);
    std::string bytes = Pixels(painted);
    SDL_FreeSurface(painted);
    return bytes;
}

// Library and disk cache are shared by the whole process, so each test starts from a freshly
// loaded document and TearDown closes the cache and empties the library. TearDown runs before the
// members are destroyed, so the cache is closed while its folder still exists.
class SpritePreparationTest : public ::testing::Test {
protected:
    void SetUp() override { Reload(Art()); }
    void TearDown() override {
        DiskCache::Shared().Close();
        library.Clear();
    }
    // Clearing first drops the pictures held in memory, so the next Find has to read the cache or
    // paint again.
    void Reload(const json& art) {
        library.Clear();
        std::string error;
        ASSERT_TRUE(library.LoadDocument(art, "test", error)) << error;
    }
    // Counts files at any depth below the cache folder, which must exist by then or the iterator
    // throws.
    std::size_t CachedPictures() {
        std::size_t n = 0;
        for (const auto& entry : fs::recursive_directory_iterator(folder.Path() / "cache"))
            n += entry.is_regular_file();
        return n;
    }

    SpriteLibrary& library = SpriteLibrary::Instance();
    TempFolder folder;
};

// Starts all three jobs without waiting for them, so that Find meets pictures in different states
// of completion. Whichever way a picture was made, it has to equal one painted directly on this
// thread.
TEST_F(SpritePreparationTest, SpritesFoundWhilePaintedOnWorkersHaveTheRightPixels) {
    ASSERT_GE(WorkerPool::Shared().Workers(), 1u);
    std::vector<std::shared_ptr<BackgroundJob>> jobs;
    for (const char* name : {"test/big", "test/scene", "test/badge"}) jobs.push_back(library.Prepare(name));
    for (const auto& job : jobs) ASSERT_TRUE(job);
    library.UploadPrepared(0);  // whatever a frame would upload now
    EXPECT_EQ(library.Prepare("test/big"), jobs[0]) << "asked twice, painted once";
    EXPECT_FALSE(library.Prepare("nowhere/ghost"));
    // Found at once, in the opposite order: each is painted here, or waited for when a worker has it.
    for (const char* name : {"test/badge", "test/scene", "test/big"}) {
        const Sprite* sprite = library.Find(name);
        ASSERT_FALSE(sprite->placeholder) << name;
        EXPECT_EQ(Pixels(sprite->texture->Surface()), FreshlyPainted(library, name)) << name;
        EXPECT_EQ(sprite->width, library.Recipe(name)->width);
    }
    EXPECT_FALSE(library.Prepare("test/big")) << "painted already";
}

TEST_F(SpritePreparationTest, CachedPicturesAreTheSameBytesAndAnyChangeToWhatTheyAreMadeOfMisses) {
    DiskCache::Shared().Open(folder.Path() / "cache");
    // Takes the path through a worker: prepare, wait for the job, then find. It hands back the
    // pixels and reports through the parameter whether they came from the cache.
    auto findScene = [&](bool& fromCache) {
        auto job = library.Prepare("test/scene");
        EXPECT_TRUE(job);
        if (job) job->Finish();
        const Sprite* sprite = library.Find("test/scene");
        fromCache = sprite->fromCache;
        return Pixels(sprite->texture->Surface());
    };
    bool fromCache = true;
    EXPECT_EQ(findScene(fromCache), FreshlyPainted(library, "test/scene"));
    EXPECT_FALSE(fromCache);
    // Only one file although the scene draws the badge too: the badge is painted into the scene
    // and not stored by itself.
    ASSERT_EQ(CachedPictures(), 1u);

    struct Case {
        const char* change;
        std::function<void(json&)> edit;
        bool hit;
    };
    // Each edit starts from a new copy of the art, so the cases do not build on each other. The
    // unedited scene stored above stays in the cache, which is why edits that do not touch the
    // scene still hit.
    const std::vector<Case> cases{
        {"nothing: read back from the cache", [](json&) {}, true},
        {"a layer moved", [](json& art) { art["sprites"]["test/scene"]["layers"][2]["center"] = {150, 150}; }, false},
        {"a palette colour it uses", [](json& art) { art["palette"]["sky"] = "#99ccff"; }, false},
        {"the recipe it uses", [](json& art) { art["sprites"]["test/badge"]["layers"][0]["radius"] = 12; }, false},
        {"a colour it does not use", [](json& art) { art["palette"]["spare"] = "#00ff00"; }, true},
        {"a picture it does not use", [](json& art) { art["sprites"]["test/big"]["size"] = {800, 600}; }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        json art = Art();
        c.edit(art);
        Reload(art);
        const std::size_t before = CachedPictures();
        EXPECT_EQ(findScene(fromCache), FreshlyPainted(library, "test/scene"));
        EXPECT_EQ(fromCache, c.hit);
        // A miss adds a file beside the older ones and a hit adds none. The three misses therefore
        // take the count from 1 to 4.
        EXPECT_EQ(CachedPictures(), before + (c.hit ? 0 : 1));
    }
}

TEST_F(SpritePreparationTest, ADamagedCachedPictureIsPaintedAgainAndRewritten) {
    DiskCache::Shared().Open(folder.Path() / "cache");
    library.Find("test/scene");
    // The scene is the only picture stored so far, so following the first entry down through the
    // folders leads to its file.
    fs::path file = fs::recursive_directory_iterator(folder.Path() / "cache")->path();
    while (fs::is_directory(file)) file = fs::directory_iterator(file)->path();
    {
        // Opening for both reading and writing keeps the contents; opening for output alone would
        // empty the file. One byte in the middle is then overwritten and the size stays the same.
        std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(static_cast<std::streamoff>(fs::file_size(file) / 2));
        f.put('\x5a');
    }
    // The first round must reject the damaged file, paint the scene and store it again; the second
    // must then read that new file. Reload comes first in each round so that the picture in memory
    // cannot answer instead.
    for (bool expectedFromCache : {false, true}) {
        Reload(Art());
        const Sprite* sprite = library.Find("test/scene");
        EXPECT_EQ(sprite->fromCache, expectedFromCache);
        EXPECT_EQ(Pixels(sprite->texture->Surface()), FreshlyPainted(library, "test/scene"));
    }
}

} // namespace

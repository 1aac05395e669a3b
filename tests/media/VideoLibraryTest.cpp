/*
 * Checks how VideoLibrary gets from an address to a film, and that the films in the source content
 * folder can be used. The naming and failure cases run on small films in a temporary FilmFolder;
 * the last test reads real data, so a change to the content alone can make it fail. Resolve and
 * Find return something that tests false on failure, with the reason in the error string.
 */
#include "engine/core/ContentFolder.h"
#include "engine/media/VideoLibrary.h"
#include "engine/render/SpriteLibrary.h"

#include "FilmFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>

using namespace engine;
using mediatest::FilmFolder;

TEST(VideoLibrary, LastPathPartOfAddresses) {
    // The query, the fragment and the .json ending are cut off, and a slash at the end does not
    // count: opening2.json?v=3#t=10 gives opening2. A host without a path has no last part.
    const std::pair<const char*, const char*> cases[] = {
        {"/assets/opening/opening1.json", "opening1"},
        {"https://cdn.example.com/films/opening2.json?v=3#t=10", "opening2"},
        {"https://cdn.example.com/films/opening3/", "opening3"},
        {"opening", "opening"},
        {"https://cdn.example.com", ""},
        {"https://cdn.example.com/", ""},
        {"", ""},
    };
    for (const auto& [address, part] : cases) EXPECT_EQ(VideoLibrary::LastPathPart(address), part) << address;
}

TEST(VideoLibrary, AddressesNameFilmsByMappingOrByTheirLastPart) {
    FilmFolder folder;
    folder.Write("intro.json", R"({"duration": 3})");
    // Element x has no shape, text or sprite, so this film is listed by name but cannot be read.
    folder.Write("broken.json", R"({"duration": 3, "elements": [{"id": "x"}]})");
    folder.Write("addresses.json", R"({"addresses": {"https://youtu.be/abc": "intro", "opening2": "intro"}})");
    VideoLibrary library(folder.VideoFolder());

    std::string error;
    for (const char* address : {"https://youtu.be/abc", "/assets/opening/opening2.json", "https://host/films/intro.json", "intro"}) {
        auto film = library.Resolve(address, error);
        ASSERT_TRUE(film) << address << ": " << error;
        EXPECT_EQ(film->name, "intro");
    }
    EXPECT_EQ(library.Names(), (std::vector<std::string>{"broken", "intro"}));  // the address file is no film

    EXPECT_FALSE(library.Resolve("https://youtu.be/unknown", error));
    EXPECT_NE(error.find("no film is known for the address 'https://youtu.be/unknown'"), std::string::npos);
    EXPECT_FALSE(library.Resolve("", error));
    // The film is known here but faulty, so the error is the reader's own and names the element.
    EXPECT_FALSE(library.Resolve("https://host/broken.json", error));
    EXPECT_NE(error.find("element 'x'"), std::string::npos) << error;
    // Names from addresses are looked up among the films, never opened as paths.
    EXPECT_FALSE(library.Resolve("https://host/../../etc/passwd", error));
}

// The shipped films: each reads, draws only pictures that exist, and the opening film's addresses
// from the remote configuration defaults name a gentle film of 20 to 30 seconds.
TEST(VideoLibrary, ShippedFilmsReadAndTheOpeningAddressesNameOne) {
    const std::filesystem::path content = LUMIVALE_SOURCE_CONTENT;
    // The sprite checks below ask this shared library, so the art has to be loaded first.
    ASSERT_TRUE(SpriteLibrary::Instance().LoadDirectory((content / "art").string()));
    VideoLibrary library(content / "video");
    // Without this an empty folder would pass, as the loop would check nothing.
    ASSERT_FALSE(library.Names().empty());
    for (const std::string& name : library.Names()) {
        std::string error;
        auto film = library.Find(name, error);
        ASSERT_TRUE(film) << error;
        for (const VideoElement& e : film->elements) {
            if (e.kind == VideoElement::Kind::Sprite) {
                EXPECT_TRUE(SpriteLibrary::Instance().Has(e.sprite)) << name << ": " << e.sprite;
            }
        }
        if (!film->music.empty()) {
            EXPECT_TRUE(library.Music().Get(film->music)) << film->music;
        }
    }

    // A missing or malformed file makes parse throw, and at() throws for a missing key; either one
    // fails the test.
    nlohmann::json defaults = nlohmann::json::parse(std::ifstream(content / "backend" / "config-defaults.json"));
    for (const char* key : {"opening_youtube1", "opening_youtube2", "opening_youtube3"}) {
        std::string error;
        auto film = library.Resolve(defaults.at(key).get<std::string>(), error);
        ASSERT_TRUE(film) << key << ": " << error;
        EXPECT_GE(film->duration, 20.f);
        EXPECT_LE(film->duration, 30.f);
    }
}

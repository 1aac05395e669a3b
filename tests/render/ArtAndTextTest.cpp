#include "tests/render/RenderTestScene.h"

#include "engine/core/Log.h"
#include "engine/render/ArtPainter.h"
#include "engine/render/FontLibrary.h"
#include "engine/render/TextRasterizer.h"

#include <spdlog/sinks/ringbuffer_sink.h>
#include <spdlog/spdlog.h>
#include <SDL_ttf.h>

#include <filesystem>
#include <fstream>

using namespace engine;
using nlohmann::json;

namespace {

// Straight-alpha pixel of an ARGB8888 surface as 0xAARRGGBB.
unsigned Argb(SDL_Surface* s, int x, int y) {
    return static_cast<const Uint32*>(s->pixels)[y * (s->pitch / 4) + x];
}

int CoveredPixels(SDL_Surface* s) {
    int n = 0;
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x)
            if (Argb(s, x, y) >> 24) ++n;
    return n;
}

TEST(ArtRecipeTest, ShapesGradientsOutlinesAndShadowsLandWhereTheRecipeSays) {
    ArtPalette palette{{"rose", Color::FromRgba8(0xf7, 0xa8, 0xb8)}};
    json recipe = {{"size", {100, 100}},
                   {"layers",
                    {{{"shape", "roundrect"}, {"rect", {10, 10, 80, 60}}, {"radius", 20}, {"fill", "rose"},
                      {"outline", {{"color", "#000000"}, {"width", 4}}},
                      {"shadow", {{"color", "#0000ff80"}, {"offset", {0, 20}}, {"blur", 2}}}},
                     {{"shape", "circle"}, {"center", {50, 40}}, {"radius", 6},
                      {"fill", {{"type", "radial"}, {"center", {50, 40}}, {"radius", 6}, {"stops", {"#ffffff", "#00ff00"}}}}}}}};
    ArtRecipe parsed = ParseArtRecipe("card", recipe, palette);
    SDL_Surface* s = ArtPainter::Paint(parsed);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(Argb(s, 30, 30), 0xFFF7A8B8u);           // fill
    EXPECT_EQ(Argb(s, 50, 11), 0xFF000000u);           // outline along the top edge
    EXPECT_EQ(Argb(s, 11, 11) >> 24, 0u);              // rounded corner left clear
    EXPECT_GT((Argb(s, 50, 40) >> 16) & 0xFFu, 0xD0u);  // radial gradient: white at the centre...
    EXPECT_LT((Argb(s, 55, 40) >> 16) & 0xFFu, 0x40u);  // ...green at the rim
    EXPECT_EQ(Argb(s, 50, 85) & 0xFFu, 0xFFu);         // shadow below, blue
    EXPECT_GT(Argb(s, 50, 85) >> 24, 0x30u);
    EXPECT_EQ(Argb(s, 5, 95) >> 24, 0u);               // nothing in the far corner
    SDL_FreeSurface(s);

    // Star points and a turned, repeated ellipse (petals).
    json flower = {{"size", {64, 64}},
                   {"layers", {{{"shape", "ellipse"}, {"center", {32, 12}}, {"radii", {6, 10}}, {"origin", {32, 32}},
                                {"repeat", {{"count", 4}}}, {"fill", "#ff0000"}},
                               {{"shape", "star"}, {"center", {32, 32}}, {"points", 5}, {"outer", 8}, {"inner", 3}, {"fill", "#00ff00"}}}}};
    s = ArtPainter::Paint(ParseArtRecipe("flower", flower, palette));
    EXPECT_EQ(Argb(s, 32, 8), 0xFFFF0000u);   // petal above
    EXPECT_EQ(Argb(s, 56, 32), 0xFFFF0000u);  // the same petal turned a quarter
    EXPECT_EQ(Argb(s, 32, 30), 0xFF00FF00u);  // the star
    EXPECT_EQ(Argb(s, 45, 45) >> 24, 0u);     // between petals
    SDL_FreeSurface(s);
}

TEST(ArtRecipeTest, SmoothCurvesTurnedPolygonsAndOutlinedLinesLandWhereTheRecipeSays) {
    // A smooth square passes through its corners and bulges past its straight sides.
    std::vector<Vec2> square{{20, 20}, {80, 20}, {80, 80}, {20, 80}};
    std::vector<Vec2> curve = SmoothArtCurve(square, true);
    for (Vec2 corner : square) EXPECT_NE(std::find(curve.begin(), curve.end(), corner), curve.end());
    json recipe = {{"size", {100, 100}},
                   {"layers",
                    {{{"shape", "polygon"}, {"points", {{20, 20}, {80, 20}, {80, 80}, {20, 80}}}, {"smooth", true}, {"fill", "#ff0000"}},
                     // A bar turned a quarter about its centre stands upright, outlined.
                     {{"shape", "polygon"}, {"points", {{30, 45}, {70, 45}, {70, 55}, {30, 55}}}, {"rotation", 90}, {"origin", {50, 50}},
                      {"fill", "#00ff00"}, {"outline", {{"color", "#0000ff"}, {"width", 2}}}},
                     {{"shape", "line"}, {"points", {{5, 95}, {50, 90}, {95, 95}}}, {"smooth", true}, {"width", 4}, {"fill", "#ffffff"}}}}};
    SDL_Surface* s = ArtPainter::Paint(ParseArtRecipe("curves", recipe, {}));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(Argb(s, 35, 50), 0xFFFF0000u);   // inside the square, beside the bar
    EXPECT_EQ(Argb(s, 50, 15), 0xFFFF0000u);   // the bulge above the top side
    EXPECT_EQ(Argb(s, 50, 35), 0xFF00FF00u);   // the upright bar...
    EXPECT_EQ(Argb(s, 46, 50), 0xFF0000FFu);   // ...its outline
    EXPECT_EQ(Argb(s, 40, 50), 0xFFFF0000u);   // no longer lying across
    EXPECT_EQ(Argb(s, 50, 90), 0xFFFFFFFFu);   // the curved line
    EXPECT_EQ(Argb(s, 50, 97) >> 24, 0u);
    SDL_FreeSurface(s);

    // A line that leaves a row and comes back to it: each stretch covers only where it runs.
    json steps = {{"size", {100, 60}},
                  {"layers", {{{"shape", "line"}, {"points", {{5, 50}, {30, 50}, {30, 10}, {60, 10}, {60, 50}, {95, 50}}}, {"width", 6}, {"fill", "#ffffff"}}}}};
    s = ArtPainter::Paint(ParseArtRecipe("steps", steps, {}));
    EXPECT_EQ(Argb(s, 15, 50), 0xFFFFFFFFu);
    EXPECT_EQ(Argb(s, 45, 50) >> 24, 0u);
    EXPECT_EQ(Argb(s, 45, 10), 0xFFFFFFFFu);
    EXPECT_EQ(Argb(s, 80, 50), 0xFFFFFFFFu);
    EXPECT_EQ(Argb(s, 98, 50) >> 24, 0u);
    SDL_FreeSurface(s);
}

TEST(ArtRecipeTest, UseLayersDrawAnotherRecipeMovedAndScaled) {
    ArtPalette palette;
    ArtRecipe part = ParseArtRecipe("part", {{"size", {20, 20}}, {"layers", {{{"shape", "circle"}, {"center", {10, 10}}, {"radius", 5}, {"fill", "#ff0000"}}}}}, palette);
    ArtRecipe middle = ParseArtRecipe("middle", {{"size", {20, 20}}, {"layers", {{{"shape", "use"}, {"name", "part"}, {"offset", {5, 0}}}}}}, palette);
    ArtRecipe whole = ParseArtRecipe(
        "whole", {{"size", {100, 100}}, {"layers", {{{"shape", "rect"}, {"fill", "#000000"}}, {{"shape", "use"}, {"name", "middle"}, {"offset", {30, 40}}, {"scale", 2}}}}},
        palette);
    std::map<std::string, const ArtRecipe*> known{{"part", &part}, {"middle", &middle}};
    auto find = [&](const std::string& name) -> const ArtRecipe* { return known.count(name) ? known[name] : nullptr; };
    ArtRecipe expanded = ExpandArtRecipe(whole, find);
    ASSERT_EQ(expanded.layers.size(), 2u);
    SDL_Surface* s = ArtPainter::Paint(expanded);
    // part's centre (10, 10) moves by 5 in middle, then doubles and moves by (30, 40): (60, 60), radius 10.
    EXPECT_EQ(Argb(s, 60, 60), 0xFFFF0000u);
    EXPECT_EQ(Argb(s, 68, 60), 0xFFFF0000u);
    EXPECT_EQ(Argb(s, 72, 60), 0xFF000000u);
    SDL_FreeSurface(s);

    // Mirrored within the used recipe's width: a shape at the left, turned one way, lands at the right turned the other.
    ArtRecipe leaf = ParseArtRecipe("leaf", {{"size", {20, 20}}, {"layers", {{{"shape", "ellipse"}, {"center", {4, 10}}, {"radii", {3, 6}}, {"rotation", 30}}}}}, palette);
    ArtRecipe mirrored = ParseArtRecipe("mirrored", {{"size", {20, 20}}, {"layers", {{{"shape", "use"}, {"name", "leaf"}, {"flip", true}, {"opacity", 0.5}}}}}, palette);
    known["leaf"] = &leaf;
    ArtLayer flipped = ExpandArtRecipe(mirrored, find).layers.at(0);
    EXPECT_EQ(flipped.center, (Vec2{16, 10}));
    EXPECT_EQ(flipped.rotation, -30);
    EXPECT_EQ(flipped.opacity, 0.5f);

    // Turned about the placed picture's centre by default: a bar along the top of a 20x20 part, placed
    // at (40, 40) and turned a quarter clockwise, stands along the right side; its own turn adds on.
    ArtRecipe bar = ParseArtRecipe("bar", {{"size", {20, 20}}, {"layers", {{{"shape", "rect"}, {"rect", {2, 2, 16, 4}}, {"fill", "#ff0000"}},
                                                                            {{"shape", "polygon"}, {"points", {{4, 10}, {10, 10}, {10, 12}, {4, 12}}},
                                                                             {"rotation", 90}, {"origin", {10, 10}}, {"fill", "#00ff00"}}}}},
                                   palette);
    ArtRecipe turned = ParseArtRecipe(
        "turned", {{"size", {100, 100}}, {"layers", {{{"shape", "use"}, {"name", "bar"}, {"offset", {40, 40}}, {"rotation", 90}},
                                                     {{"shape", "use"}, {"name", "bar"}, {"offset", {0, 0}}, {"scale", 2}, {"rotation", 180}, {"origin", {50, 50}}}}}},
        palette);
    known["bar"] = &bar;
    s = ArtPainter::Paint(ExpandArtRecipe(turned, find));
    EXPECT_EQ(Argb(s, 55, 50), 0xFFFF0000u);       // the bar now upright at the right of (40..60, 40..60)
    EXPECT_EQ(Argb(s, 50, 43) >> 24, 0u);          // and no longer along the top
    EXPECT_EQ(Argb(s, 53, 49), 0xFF00FF00u);       // the small bar, turned a half in all: right of the centre
    EXPECT_EQ(Argb(s, 45, 51) >> 24, 0u);          // not where it lay
    EXPECT_EQ(Argb(s, 70, 92), 0xFFFF0000u);       // doubled, then turned a half about (50, 50): along the bottom
    SDL_FreeSurface(s);

    ArtRecipe loop = ParseArtRecipe("loop", {{"size", {8, 8}}, {"layers", {{{"shape", "use"}, {"name", "loop"}}}}}, palette);
    known["loop"] = &loop;
    EXPECT_THROW(ExpandArtRecipe(loop, find), std::runtime_error);
    ArtRecipe lost = ParseArtRecipe("lost", {{"size", {8, 8}}, {"layers", {{{"shape", "use"}, {"name", "nowhere"}}}}}, palette);
    try {
        ExpandArtRecipe(lost, find);
        ADD_FAILURE() << "no error for an unknown recipe";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("lost: uses unknown recipe \"nowhere\""), std::string::npos) << e.what();
    }
}

TEST(ArtRecipeTest, BadRecipesNameTheLayerAndField) {
    struct Case {
        json recipe;
        const char* message;
    };
    const Case cases[] = {
        {{{"size", {10, 10}}, {"layers", {{{"shape", "blob"}}}}}, "layer 0: unknown shape \"blob\""},
        {{{"size", {10, 10}}, {"layers", {{{"shape", "rect"}}, {{"shape", "rect"}, {"fill", "mauve"}}}}}, "layer 1: unknown palette colour \"mauve\""},
        {{{"size", {0, 10}}, {"layers", json::array()}}, "size must be between"},
        {{{"size", {10, 10}}, {"layers", {{{"shape", "polygon"}, {"points", {{0, 0}, {1, 1}}}}}}}, "at least three points"},
        // Numbers that would hang the painter or overflow its pixel arithmetic.
        {{{"size", {10, 10}}, {"layers", {{{"shape", "rect"}, {"shadow", {{"offset", {1e10, 0}}}}}}}}, "shadow offset must be from -4096 to 4096"},
        {{{"size", {10, 10}}, {"layers", {{{"shape", "rect"}, {"repeat", {{"count", 1000000}}}}}}}, "repeat count must be from 1 to 360"},
        {{{"size", {10, 10}}, {"layers", {{{"shape", "polygon"}, {"sides", 1000000000}}}}}, "sides must be from 3 to 256"},
        {{{"size", {10, 10}}, {"layers", {{{"shape", "text"}, {"text", "A"}, {"size", 100000}}}}}, "size must be from 1 to 512"},
        {{{"size", {10, 10}}, {"layers", {{{"shape", "text"}, {"text", "A"}, {"outline", {{"color", "#000000"}, {"width", 1e6}}}}}}},
         "outline width must be from 0 to 64"},
    };
    for (const auto& c : cases) {
        try {
            ParseArtRecipe("bad", c.recipe, {});
            ADD_FAILURE() << "no error for " << c.recipe.dump();
        } catch (const std::exception& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
            EXPECT_EQ(std::string(e.what()).rfind("bad: ", 0), 0u) << e.what();
        }
    }
}

// Every shipped recipe reads, and every layer that uses another recipe finds it (without painting:
// the story's backgrounds are large).
TEST(SpriteLibraryTest, ShippedArtReadsAndEveryUseResolves) {
    SpriteLibrary& library = SpriteLibrary::Instance();
    ASSERT_TRUE(library.LoadDirectory((std::filesystem::path(LUMIVALE_SOURCE_CONTENT) / "art").string()));
    auto find = [&](const std::string& name) { return library.Recipe(name); };
    for (const std::string& name : library.Names()) {
        const ArtRecipe* recipe = library.Recipe(name);
        if (!recipe) continue;
        EXPECT_NO_THROW(ExpandArtRecipe(*recipe, find)) << name;
    }
    EXPECT_TRUE(library.Recipe("char/tilda/neutral"));
}

// The wardrobe, the flight game and the collection panels find pictures by the ids of the game data:
// every skin and keepsake there must have its pictures.
TEST(SpriteLibraryTest, EverySkinAndKeepsakeOfTheGameDataHasItsPictures) {
    SpriteLibrary& library = SpriteLibrary::Instance();
    ASSERT_TRUE(library.LoadDirectory((std::filesystem::path(LUMIVALE_SOURCE_CONTENT) / "art").string()));
    std::ifstream in(std::filesystem::path(LUMIVALE_SOURCE_CONTENT) / "gamedata" / "GameData.json");
    const json episode = json::parse(in).at("Config_Episode1");
    // Per skin part: the pictures besides the wardrobe picture named by the id itself ("{}" is the id).
    const std::map<std::string, std::vector<std::string>> pictures{
        {"Dress", {"skin/{}/preview", "flight/tilda/{}/0", "flight/tilda/{}/1", "flight/tilda/{}/2"}},
        {"Accessory", {"skin/{}/preview", "flight/tilda/{}/0", "flight/tilda/{}/1", "flight/tilda/{}/2"}},
        {"Effect", {"skin/{}/preview", "flight/tilda/{}/0", "flight/tilda/{}/1", "flight/tilda/{}/2"}},
        {"Spirit", {"skin/{}/preview", "flight/spirit/{}/0", "flight/spirit/{}/1", "flight/spirit/{}/2", "flight/spirit/{}/3"}},
        {"Aura", {"skin/{}/preview", "flight/spirit/{}/0", "flight/spirit/{}/1"}},
        {"Background", {"flight/bg/{}/sky", "flight/bg/{}/far", "flight/bg/{}/mid", "flight/bg/{}/near"}},
    };
    for (const json& skin : episode.at("SkinList")) {
        const std::string id = skin.at("id").get<std::string>();
        EXPECT_TRUE(library.Has(id)) << id;
        auto part = pictures.find(skin.at("part").get<std::string>());
        ASSERT_NE(part, pictures.end()) << id;
        for (std::string name : part->second) {
            name.replace(name.find("{}"), 2, id);
            EXPECT_TRUE(library.Has(name)) << name;
        }
    }
    for (const json& item : episode.at("CollectionItem")) EXPECT_TRUE(library.Has(item.at("id").get<std::string>())) << item;
    for (std::size_t area = 0; area < episode.at("AreaRequirements").size(); ++area)
        for (int segment = 0; segment < 4; ++segment)
            EXPECT_TRUE(library.Has("home/area" + std::to_string(area) + "/" + std::to_string(segment))) << area << " " << segment;
}

TEST(SpriteLibraryTest, MissingNameGetsAPlaceholderAndOneWarning) {
    auto ring = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(64);
    auto previous = spdlog::default_logger();
    spdlog::set_default_logger(std::make_shared<spdlog::logger>("test", ring));
    SpriteLibrary& library = SpriteLibrary::Instance();
    const Sprite* a = library.Find("nowhere/ghost");
    const Sprite* b = library.Find("nowhere/ghost");
    SpriteHandle handle("nowhere/ghost");
    EXPECT_EQ(handle.Get(), a);
    spdlog::set_default_logger(previous);

    EXPECT_EQ(a, b);
    EXPECT_TRUE(a->placeholder);
    EXPECT_EQ(library.TryFind("nowhere/ghost"), nullptr);
    EXPECT_TRUE(library.MissingNames().count("nowhere/ghost"));
    int warnings = 0;
    for (const auto& line : ring->last_formatted())
        if (line.find("nowhere/ghost") != std::string::npos) ++warnings;
    EXPECT_EQ(warnings, 1);
    // Magenta and dark squares, clearly not art.
    EXPECT_EQ(Argb(a->texture->Surface(), 12, 4), 0xFFFF00FFu);

    // A recipe that arrives later replaces the placeholder for every holder.
    std::string error;
    ASSERT_TRUE(library.LoadDocument({{"sprites", {{"nowhere/ghost", {{"size", {8, 8}}, {"layers", {{{"shape", "rect"}}}}}}}}},
                                     "late", error))
        << error;
    EXPECT_FALSE(handle.Get()->placeholder);
}

TEST(TextRasterizerTest, KoreanAndLatinDrawAndZeroWidthSpaceTakesNoRoom) {
    TextStyle style;
    style.pixelSize = 32;
    SDL_Surface* korean = TextRasterizer::Render("안녕하세요", style);
    ASSERT_NE(korean, nullptr) << "no font with Hangul";
    EXPECT_GT(CoveredPixels(korean), 200);
    EXPECT_GT(korean->w, 100);
    SDL_FreeSurface(korean);

    EXPECT_EQ(TextRasterizer::Measure("Confirm\u200B", style).x, TextRasterizer::Measure("Confirm", style).x);
    EXPECT_EQ(TextRasterizer::Render("\u200B", style), nullptr);
    Vec2 mixed = TextRasterizer::Measure("Tilda 틸다", style);
    EXPECT_GT(mixed.x, TextRasterizer::Measure("Tilda", style).x);

    // Wrapping keeps every line within the width; explicit newlines always break.
    style.wrap = true;
    style.maxWidth = 200;
    Vec2 wrapped = TextRasterizer::Measure("Quit now and you will lose all energy", style);
    EXPECT_LE(wrapped.x, 200);
    EXPECT_GE(wrapped.y, 3 * TextRasterizer::LineHeight(style));
    style.wrap = false;
    EXPECT_EQ(TextRasterizer::Measure("Unlock\non\nStage 3", style).y, 3 * TextRasterizer::LineHeight(style));
}

// Korean faces draw a backslash as a won sign; escaped JSON must show its backslashes.
TEST(TextRasterizerTest, TheBackslashComesFromAFaceThatDrawsIt) {
    FontLibrary& fonts = FontLibrary::Instance();
    ASSERT_TRUE(fonts.Available());
    for (bool bold : {false, true}) {
        TTF_Font* face = fonts.Font(fonts.FontFor(U'\\', bold), bold, 32);
        ASSERT_NE(face, nullptr);
        EXPECT_FALSE(std::string_view(TTF_FontFaceFamilyName(face)).starts_with("Nanum")) << TTF_FontFaceFamilyName(face);
        EXPECT_TRUE(std::string_view(TTF_FontFaceFamilyName(fonts.Font(fonts.FontFor(U'A', bold), bold, 32))).starts_with("Nanum"));
    }
}

} // namespace

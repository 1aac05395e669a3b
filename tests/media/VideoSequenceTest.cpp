/*
 * Checks the two halves of VideoSequence without files or an engine: Parse turns a JSON document
 * into elements with defaults filled in, and StateAt works out how an element looks at a given
 * second of the film. Faulty documents must throw a runtime_error whose message says where the
 * fault is. The expected numbers follow from the keys and fades in the test's own document.
 */
#include "engine/media/VideoSequence.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

using namespace engine;
using nlohmann::json;

namespace {

// The palette holds only rose, so a test document that uses another colour name gets the unknown
// colour fault.
VideoSequence Parse(const std::string& text) {
    return VideoSequence::Parse("test", json::parse(text), ArtPalette{{"rose", Color(1, 0.5f, 0.5f)}});
}

} // namespace

TEST(VideoSequence, ElementsFadeMoveAndSwayOverTheirTime) {
    // The `at` of a key counts from the element's own start, not the film's. The card starts at 1,
    // so its key at 2 is reached at film second 3 and its key at 4 at second 5.
    VideoSequence film = Parse(R"({
        "size": [1000, 500],
        "elements": [
          {"id": "card", "text": "Hello", "from": 1, "to": 5, "fadeIn": 1, "fadeOut": 2, "color": "rose",
           "position": [100, 100], "size": [200, 50],
           "keys": [{"at": 2, "position": [300, 100], "scale": 2, "ease": "linear"},
                    {"at": 4, "rotation": 90, "color": "#000000", "ease": "linear"}]},
          {"id": "bird", "shape": "circle", "wave": {"offset": [0, 10], "period": 4}, "opacity": 0.5}
        ]})");
    ASSERT_EQ(film.elements.size(), 2u);
    EXPECT_FLOAT_EQ(film.duration, 5);  // the last end, as no duration was given
    // An element without an end of its own lasts as long as the film.
    EXPECT_FLOAT_EQ(film.elements[1].to, 5);

    const VideoElement& card = film.elements[0];
    EXPECT_FALSE(card.StateAt(0.5f).visible);
    // The end is exclusive: at exactly 5 s the card is already gone.
    EXPECT_FALSE(card.StateAt(5).visible);

    // Half a second into the card: the fade of 1 s stands at 0.5 and the way to the first key at
    // 0.5 / 2 = 0.25, so x is 100 + 0.25 * 200 = 150. Only the second key has a colour, so red has
    // gone 0.5 / 4 of its way from 1 to 0, which leaves 0.875.
    VideoElementState fadingIn = card.StateAt(1.5f);
    EXPECT_TRUE(fadingIn.visible);
    EXPECT_NEAR(fadingIn.color.a, 0.5f, 1e-5);
    EXPECT_NEAR(fadingIn.position.x, 150, 1e-3);  // a quarter of the way, linearly
    EXPECT_NEAR(fadingIn.scale, 1.25f, 1e-5);
    EXPECT_NEAR(fadingIn.color.r, 0.875f, 1e-5);  // each property eases between its own keys

    VideoElementState middle = card.StateAt(3);  // 2 s in: the first key reached, the second half-way
    EXPECT_NEAR(middle.position.x, 300, 1e-3);
    EXPECT_NEAR(middle.rotation, 45, 1e-3);
    EXPECT_NEAR(middle.color.r, 0.5f, 1e-5);
    EXPECT_NEAR(middle.color.a, 1, 1e-5);

    // Half a second is left of a fade of 2 s, so alpha is 0.25. The card is 3.5 s in, which turns
    // it 90 * 3.5 / 4 = 78.75 degrees.
    VideoElementState fadingOut = card.StateAt(4.5f);
    EXPECT_NEAR(fadingOut.color.a, 0.25f, 1e-5);
    EXPECT_NEAR(fadingOut.rotation, 78.75f, 1e-3);
    EXPECT_NEAR(fadingOut.position.x, 300, 1e-3);  // held after its last key
    EXPECT_EQ(fadingOut.size, (Vec2{200, 50}));

    const VideoElement& bird = film.elements[1];
    EXPECT_EQ(bird.StateAt(0).position, (Vec2{500, 250}));  // the frame's centre by default
    EXPECT_NEAR(bird.StateAt(1).position.y, 260, 1e-3);     // a quarter period: the full sway
    // Three quarters of the period of 4 s: the sway is at its other extreme, 250 - 10.
    EXPECT_NEAR(bird.StateAt(3).position.y, 240, 1e-3);
    EXPECT_NEAR(bird.StateAt(3).color.a, 0.5f, 1e-5);
}

TEST(VideoSequence, FaultsNameTheElementAndTheField) {
    struct Case {
        const char* document;
        const char* message;
    };
    // An element without an id is named by its index, as in element 0. The field postion has to
    // stay misspelt, since that row checks that unknown fields are refused and not ignored.
    const Case cases[] = {
        {R"({"elements": [{"id": "a", "shape": "rect"}]})", "needs a 'duration'"},
        {R"({"duration": 2, "elements": [{"id": "a"}]})", "element 'a': needs exactly one of"},
        {R"({"duration": 2, "elements": [{"id": "a", "text": "x", "sprite": "y"}]})", "exactly one of"},
        {R"({"duration": 2, "elements": [{"shape": "hexagon"}]})", "element 0: 'shape' must be"},
        {R"({"duration": 2, "elements": [{"id": "a", "shape": "rect", "postion": [1, 2]}]})", "unknown field 'postion'"},
        {R"({"duration": 2, "elements": [{"id": "a", "shape": "rect", "color": "nocolour"}]})", "'color': unknown palette colour"},
        {R"({"duration": 2, "elements": [{"id": "a", "shape": "rect", "from": 3, "to": 1}]})", "before 'to'"},
        {R"({"duration": 2, "elements": [{"id": "a", "shape": "rect", "keys": [{"at": 2}, {"at": 1}]}]})",
         "key 1: 'at' must not go back in time"},
        {R"({"duration": 2, "elements": [{"id": "a", "shape": "rect", "keys": [{"at": 1, "ease": "wobbly"}]}]})", "unknown 'ease'"},
        {R"({"duration": 2, "elements": [{"id": "a", "shape": "rect", "size": [1]}]})", "'size' must be [x, y]"},
        {R"({"duration": 2, "size": [0, 100]})", "'size' must be above 0"},
        {R"([1, 2])", "must be a JSON object"},
    };
    for (const Case& c : cases) {
        try {
            Parse(c.document);
            // Reached only if Parse did not throw. It records the failure without leaving the
            // loop, so the other documents are still tried.
            ADD_FAILURE() << "accepted: " << c.document;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.document << " → " << e.what();
        }
    }
}

#pragma once

#include "engine/core/Color.h"
#include "engine/core/Vec2.h"
#include "engine/media/VideoElement.h"
#include "engine/render/ArtRecipe.h"

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <vector>

namespace engine {

// A film made of data (content/video/*.json): elements on a frame of `frameSize` pixels over a
// background colour, drawn in the order listed, for `duration` seconds, with optional music.
//
//   { "size": [1920, 1080], "duration": 24, "background": "cream", "music": "Opening Theme",
//     "art": { "sprites": { "video/moon": { ...art recipe... } } },
//     "elements": [
//       { "id": "title", "text": "Lumivale", "fontSize": 120, "bold": true, "color": "ink",
//         "from": 1, "to": 6, "fadeIn": 1, "fadeOut": 1, "position": [960, 480], "size": [1600, 200],
//         "keys": [ { "at": 5, "position": [960, 440], "ease": "easeInOutSine" } ] },
//       { "id": "sun", "sprite": "world/sun", "position": [1600, 220], "size": [240, 240],
//         "wave": { "offset": [0, 10], "period": 4 } },
//       { "id": "veil", "shape": "rect", "color": "white", "position": [960, 540], "size": [1920, 1080],
//         "opacity": 0, "from": 20, "keys": [ { "at": 2, "opacity": 1 } ] } ] }
//
// Shapes are "rect", "roundrect", "circle" and "star". Key times ("at") count from the element's
// "from"; "to" defaults to the end of the film. Colours are as in art recipes (palette names too).
// "art" holds pictures made for the film; the library adds them to the sprite library (Parse skips it).
struct VideoSequence {
    std::string name;
    Vec2 frameSize{1920, 1080};
    float duration = 0;
    Color background = Color::White();
    std::string music;  // a clip of the film folder's music/, or none
    std::vector<VideoElement> elements;

    // Reads a film; throws std::runtime_error naming the element and the field at fault.
    static VideoSequence Parse(const std::string& name, const nlohmann::json& document, const ArtPalette& palette);
};

} // namespace engine

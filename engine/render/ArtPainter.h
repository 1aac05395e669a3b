#pragma once

#include "engine/render/ArtRecipe.h"

#include <memory>
#include <vector>

struct SDL_Surface;

namespace engine {

// Draws a recipe into a new surface: each layer's shape is measured by its signed distance, so
// edges are smooth at any size; shadows are blurred coverage beneath the shape.
class ArtPainter {
public:
    using SurfacePtr = std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)>;

    // Main thread only (it draws the texts too).
    static SDL_Surface* Paint(const ArtRecipe& recipe);
    // Fonts belong to the main thread, so painting elsewhere takes the texts drawn beforehand: the
    // recipe's text layers in order, null where a text draws nothing.
    static std::vector<SurfacePtr> DrawTexts(const ArtRecipe& recipe);
    // Any thread.
    static SDL_Surface* Paint(const ArtRecipe& recipe, const std::vector<SurfacePtr>& texts);
};

} // namespace engine

#pragma once

#include "engine/render/ArtRecipe.h"

struct SDL_Surface;

namespace engine {

// Draws a recipe into a new surface: each layer's shape is measured by its signed distance, so
// edges are smooth at any size; shadows are blurred coverage beneath the shape.
class ArtPainter {
public:
    static SDL_Surface* Paint(const ArtRecipe& recipe);
};

} // namespace engine

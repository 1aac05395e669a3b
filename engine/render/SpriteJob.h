#pragma once

#include "engine/core/BackgroundJob.h"
#include "engine/platform/DiskCache.h"
#include "engine/render/ArtPainter.h"

#include <optional>

struct SDL_Surface;

namespace engine {

// Paints one recipe on a worker (or wherever it is finished), reading the pixels from the disk
// cache instead when a run before painted the same recipe.
class SpriteJob : public BackgroundJob {
public:
    // Raise whenever the painter draws any recipe differently, so that cached pictures are made again.
    static constexpr int kArtFormat = 1;
    static constexpr const char* kCacheKind = "art";

    // `recipe` is expanded (no "use" layers left); `texts` are its texts drawn on the main thread.
    // Without a key nothing is cached.
    SpriteJob(ArtRecipe recipe, std::vector<ArtPainter::SurfacePtr> texts, std::optional<CacheKey> key);
    ~SpriteJob() override;

    const std::string& Name() const { return m_recipe.name; }
    // Once done: the pixels, handed over once (null when they could not be made).
    SDL_Surface* TakeSurface();
    bool CameFromCache() const { return m_fromCache; }

    // The cached form of a picture, and back (null when the bytes are not a whole picture of that size).
    static std::string Encode(const SDL_Surface& surface);
    static SDL_Surface* Decode(std::string_view bytes, int width, int height);

protected:
    void Work() override;

private:
    ArtRecipe m_recipe;
    std::vector<ArtPainter::SurfacePtr> m_texts;
    std::optional<CacheKey> m_key;
    SDL_Surface* m_surface = nullptr;
    bool m_fromCache = false;
};

} // namespace engine

/*
 * Produces the pixels of one recipe and keeps them in the disk cache. Work first tries the cache,
 * then paints and stores the result; the owner collects the surface with TakeSurface once the job
 * is done. A cached picture is a small size header followed by the zlib-packed rows, and Decode
 * refuses whatever does not match exactly, so that a bad entry leads to painting again.
 */
#include "engine/render/SpriteJob.h"

#include "engine/render/Texture.h"

#include <SDL.h>
#include <zlib.h>

#include <cstring>

namespace engine {

namespace {
// Fast deflate: pictures of shapes and gradients shrink well even at the lowest level.
constexpr int kCompression = 1;
// Header in front of the packed pixels, copied byte for byte in the machine's own byte order.
struct Size {
    std::uint32_t width, height;
};
} // namespace

SpriteJob::SpriteJob(ArtRecipe recipe, std::vector<ArtPainter::SurfacePtr> texts, std::optional<CacheKey> key)
    : m_recipe(std::move(recipe)), m_texts(std::move(texts)), m_key(key) {}

SpriteJob::~SpriteJob() {
    if (m_surface) SDL_FreeSurface(m_surface);
}

// Ownership passes to the caller and the member becomes null, so the destructor frees only a
// surface nobody took.
SDL_Surface* SpriteJob::TakeSurface() { return std::exchange(m_surface, nullptr); }

void SpriteJob::Work() {
    DiskCache& cache = DiskCache::Shared();
    if (m_key) {
        if (auto bytes = cache.Read(kCacheKind, *m_key)) {
            m_surface = Decode(*bytes, m_recipe.width, m_recipe.height);
            m_fromCache = m_surface != nullptr;
        }
    }
    // Reached without a key, on a cache miss and when the cached bytes were refused.
    if (!m_surface) {
        m_surface = ArtPainter::Paint(m_recipe, m_texts);
        if (m_surface && m_key) cache.Write(kCacheKind, *m_key, {Encode(*m_surface)});
    }
    // The drawn texts are needed for painting alone; this frees them while the job may still be
    // held.
    m_texts.clear();
}

std::string SpriteJob::Encode(const SDL_Surface& surface) {
    const std::size_t rowBytes = static_cast<std::size_t>(surface.w) * 4;
    // Rows are packed without the surface's padding, so the stored form does not depend on its
    // pitch: 32 by 32 pixels give 128 bytes a row, 4096 in all.
    std::string pixels(rowBytes * surface.h, '\0');
    for (int y = 0; y < surface.h; ++y)
        std::memcpy(pixels.data() + y * rowBytes, static_cast<const Uint8*>(surface.pixels) + y * surface.pitch, rowBytes);
    uLongf packed = compressBound(static_cast<uLong>(pixels.size()));
    std::string out(sizeof(Size) + packed, '\0');
    const Size size{static_cast<std::uint32_t>(surface.w), static_cast<std::uint32_t>(surface.h)};
    std::memcpy(out.data(), &size, sizeof(size));
    // On input, packed is the room available; on return it is the size used, to which the string
    // is then cut. A failure gives an empty string, which Decode refuses as shorter than the
    // header.
    if (compress2(reinterpret_cast<Bytef*>(out.data() + sizeof(Size)), &packed, reinterpret_cast<const Bytef*>(pixels.data()),
                  static_cast<uLong>(pixels.size()), kCompression) != Z_OK)
        return {};
    out.resize(sizeof(Size) + packed);
    return out;
}

SDL_Surface* SpriteJob::Decode(std::string_view bytes, int width, int height) {
    Size size{};
    if (bytes.size() < sizeof(Size) || width <= 0 || height <= 0) return nullptr;
    std::memcpy(&size, bytes.data(), sizeof(size));
    // The size must be the one the recipe asks for, as the surface below is made from it.
    if (size.width != static_cast<std::uint32_t>(width) || size.height != static_cast<std::uint32_t>(height)) return nullptr;
    SDL_Surface* surface = Texture::CreateSurface(width, height);
    if (!surface) return nullptr;
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    uLongf unpacked = static_cast<uLongf>(rowBytes * height);
    bool whole;
    // Without padding the rows lie end to end, so zlib can unpack straight into the surface;
    // otherwise they go through a buffer and are copied row by row.
    if (surface->pitch == static_cast<int>(rowBytes)) {
        whole = uncompress(static_cast<Bytef*>(surface->pixels), &unpacked, reinterpret_cast<const Bytef*>(bytes.data() + sizeof(Size)),
                           static_cast<uLong>(bytes.size() - sizeof(Size))) == Z_OK;
    } else {
        std::string pixels(unpacked, '\0');
        whole = uncompress(reinterpret_cast<Bytef*>(pixels.data()), &unpacked, reinterpret_cast<const Bytef*>(bytes.data() + sizeof(Size)),
                           static_cast<uLong>(bytes.size() - sizeof(Size))) == Z_OK;
        for (int y = 0; whole && y < height; ++y)
            std::memcpy(static_cast<Uint8*>(surface->pixels) + y * surface->pitch, pixels.data() + y * rowBytes, rowBytes);
    }
    // Data that unpacks cleanly but to fewer bytes would leave part of the picture unset, so the
    // length is checked too.
    if (!whole || unpacked != rowBytes * height) {
        SDL_FreeSurface(surface);
        return nullptr;
    }
    return surface;
}

} // namespace engine

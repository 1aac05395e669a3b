#pragma once

#include <cstdint>

struct SDL_Surface;
struct SDL_Texture;
struct SDL_Renderer;

namespace engine {

// Pixels kept on the CPU side (straight-alpha ARGB8888) and uploaded to the live renderer on first
// draw, so art can be made before any window exists and survives a change of backend.
class Texture {
public:
    // Takes ownership of the surface (converted to ARGB8888 when it has another format).
    explicit Texture(SDL_Surface* surface);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    SDL_Surface* Surface() const { return m_surface; }
    // Replaces the pixels; the next draw uploads them again.
    void Replace(SDL_Surface* surface);

    // The renderer's copy, made on first use; `generation` tells renderers apart.
    SDL_Texture* Upload(SDL_Renderer* renderer, std::uint64_t generation);

    // A new blank surface in the texture format.
    static SDL_Surface* CreateSurface(int width, int height);

private:
    void ReleaseUpload();

    SDL_Surface* m_surface = nullptr;
    SDL_Texture* m_uploaded = nullptr;
    std::uint64_t m_generation = 0;
    int m_width = 0;
    int m_height = 0;
};

} // namespace engine

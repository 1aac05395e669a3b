/*
 * Holds the last rasterized text, passing each new surface to one Texture that is kept for the
 * next redraw.
 */
#include "engine/render/TextTexture.h"

#include "engine/render/Texture.h"

namespace engine {

TextTexture::TextTexture() = default;
TextTexture::~TextTexture() = default;

Texture* TextTexture::Get(const std::string& text, const TextStyle& style) {
    // A null result counts as drawn too, so invisible text is not rasterized again.
    if (m_drawn && m_text == text && m_style == style) return m_texture.get();
    SDL_Surface* surface = TextRasterizer::Render(text, style);
    if (!surface) m_texture.reset();
    else if (m_texture) m_texture->Replace(surface);
    else m_texture = std::make_unique<Texture>(surface);
    m_text = text;
    m_style = style;
    m_drawn = true;
    return m_texture.get();
}

} // namespace engine

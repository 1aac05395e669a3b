#pragma once

#include "engine/render/TextRasterizer.h"

#include <memory>
#include <string>

namespace engine {

class Texture;

// A text drawn into a texture, drawn again only when the text or its style changes.
class TextTexture {
public:
    TextTexture();
    ~TextTexture();

    // Null for text that draws nothing.
    Texture* Get(const std::string& text, const TextStyle& style);

private:
    std::unique_ptr<Texture> m_texture;
    std::string m_text;
    TextStyle m_style{};
    bool m_drawn = false;
};

} // namespace engine

#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace engine {

// The fonts text is drawn with: a chain of font files per weight, tried in order for each
// character, so Latin and Hangul both draw whatever font comes first.
class FontLibrary {
public:
    static FontLibrary& Instance();
    ~FontLibrary();

    void SetChain(std::vector<std::string> regular, std::vector<std::string> bold);
    // Puts the .ttf/.otf files of `directory` (sorted by name) in front of both chains.
    void PrependDirectory(const std::string& directory);
    // True when at least one regular font opens.
    bool Available();

    std::size_t ChainLength(bool bold) const { return Chain(bold).size(); }
    // The font at `index` of the chain, at a size in pixels; null when the file cannot be opened.
    TTF_Font* Font(std::size_t index, bool bold, int pixelSize);
    // The first font of the chain that has a glyph for `codepoint` (the first that opens when none has).
    std::size_t FontFor(char32_t codepoint, bool bold);

private:
    FontLibrary();
    const std::vector<std::string>& Chain(bool bold) const { return bold ? m_bold : m_regular; }
    void Reset();

    std::vector<std::string> m_regular, m_bold;
    std::map<std::tuple<bool, std::size_t, int>, TTF_Font*> m_open;
    std::unordered_map<char32_t, std::size_t> m_glyphFont[2];
    bool m_ttfReady = false;
};

} // namespace engine

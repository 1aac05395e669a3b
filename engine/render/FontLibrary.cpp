/*
 * Opens font files on demand and decides which file of a chain draws each character. FontFor
 * returns an index into the chain, which Font turns into an open font for a given weight and pixel
 * size. Both remember their answers until Reset, which runs whenever the chains change.
 */
#include "engine/render/FontLibrary.h"

#include "engine/core/Log.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <filesystem>
#include <string_view>

namespace engine {

namespace {
constexpr const char* kNanum = "/usr/share/fonts/truetype/nanum/";
constexpr const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/";

// Korean faces draw the backslash as a won sign (as Korean code pages had it), so JSON and paths
// would read wrong: the backslash comes from the next face.
bool IsKoreanFace(TTF_Font* font) {
    const char* family = TTF_FontFaceFamilyName(font);
    return family && std::string_view(family).starts_with("Nanum");
}
} // namespace

FontLibrary& FontLibrary::Instance() {
    static FontLibrary library;
    return library;
}

// A rounded face with Latin and Hangul first; DejaVu for the symbols it lacks; Nanum Gothic last.
FontLibrary::FontLibrary()
    : m_regular{std::string(kNanum) + "NanumSquareRoundR.ttf", std::string(kDejaVu) + "DejaVuSans.ttf",
                std::string(kNanum) + "NanumGothic.ttf"},
      m_bold{std::string(kNanum) + "NanumSquareRoundB.ttf", std::string(kDejaVu) + "DejaVuSans-Bold.ttf",
             std::string(kNanum) + "NanumGothicBold.ttf"} {
    // If SDL_ttf cannot start, Font returns null for every request.
    m_ttfReady = TTF_WasInit() || TTF_Init() == 0;
    if (!m_ttfReady) Log::Error("font engine failed: {}", TTF_GetError());
}

FontLibrary::~FontLibrary() {
    // Fonts have to be closed while SDL_ttf is still running.
    Reset();
    if (m_ttfReady) TTF_Quit();
}

void FontLibrary::Reset() {
    // Pointers handed out by Font become invalid here, so they must not be kept across SetChain or
    // PrependDirectory.
    for (auto& [key, font] : m_open)
        if (font) TTF_CloseFont(font);
    m_open.clear();
    // The remembered values are positions in the old chain and would point at the wrong files in a
    // new one.
    m_glyphFont[0].clear();
    m_glyphFont[1].clear();
}

void FontLibrary::SetChain(std::vector<std::string> regular, std::vector<std::string> bold) {
    Reset();
    m_regular = std::move(regular);
    m_bold = std::move(bold);
}

void FontLibrary::PrependDirectory(const std::string& directory) {
    std::error_code ec;
    if (!std::filesystem::is_directory(directory, ec)) return;
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(directory, ec)) {
        auto ext = entry.path().extension().string();
        if (ext == ".ttf" || ext == ".otf") files.push_back(entry.path().string());
    }
    // Directory iteration has no fixed order; sorting keeps the choice of font the same from run
    // to run.
    std::sort(files.begin(), files.end());
    auto regular = files, bold = files;
    regular.insert(regular.end(), m_regular.begin(), m_regular.end());
    bold.insert(bold.end(), m_bold.begin(), m_bold.end());
    SetChain(std::move(regular), std::move(bold));
}

TTF_Font* FontLibrary::Font(std::size_t index, bool bold, int pixelSize) {
    const auto& chain = Chain(bold);
    if (!m_ttfReady || index >= chain.size()) return nullptr;
    auto key = std::make_tuple(bold, index, pixelSize);
    auto it = m_open.find(key);
    if (it != m_open.end()) return it->second;
    TTF_Font* font = TTF_OpenFont(chain[index].c_str(), pixelSize);
    // Size 32 is the one FontFor and Available probe with, so a bad file is not reported again for
    // each text size.
    if (!font && pixelSize == 32) Log::Warn("font {} cannot be opened: {}", chain[index], TTF_GetError());
    // A failed open is stored as null too, so the file is not tried again at this size until
    // Reset.
    m_open.emplace(key, font);
    return font;
}

bool FontLibrary::Available() {
    for (std::size_t i = 0; i < m_regular.size(); ++i)
        if (Font(i, false, 32)) return true;
    return false;
}

std::size_t FontLibrary::FontFor(char32_t codepoint, bool bold) {
    auto& cache = m_glyphFont[bold ? 1 : 0];
    auto it = cache.find(codepoint);
    if (it != cache.end()) return it->second;
    // The chain length stands for "none found"; Font answers null for that index.
    std::size_t chosen = Chain(bold).size();
    for (std::size_t i = 0; i < Chain(bold).size(); ++i) {
        TTF_Font* font = Font(i, bold, 32);
        if (!font) continue;
        // This comes before the backslash test, so a Korean face still serves as the fallback when
        // no other font has the glyph.
        if (chosen == Chain(bold).size()) chosen = i;  // first usable font, if none has the glyph
        if (codepoint == U'\\' && IsKoreanFace(font)) continue;
        if (TTF_GlyphIsProvided32(font, codepoint)) {
            chosen = i;
            break;
        }
    }
    cache.emplace(codepoint, chosen);
    return chosen;
}

} // namespace engine

/*
 * Breaks text into lines, splits each line into runs by font, and blends the runs into one
 * surface. Layout decides the breaks by measuring with LineWidth, and Measure and Render both
 * start from its lines, so they agree on the wrapping. The first usable font of the chain sets the
 * line height and the baseline for all runs, whichever font draws them.
 */
#include "engine/render/TextRasterizer.h"

#include "engine/render/FontLibrary.h"
#include "engine/render/Texture.h"
#include "engine/render/Utf8.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr char32_t kZeroWidthSpace = 0x200B;

// A stretch of text drawn by one font of the chain.
struct Run {
    TTF_Font* font;
    std::string utf8;
};

// Neighbouring characters with the same font index share a run: indexes 0, 0, 1, 0 give three
// runs. A character whose font cannot be had is left out, so it adds neither width nor pixels.
std::vector<Run> SplitRuns(std::u32string_view text, const TextStyle& style) {
    FontLibrary& fonts = FontLibrary::Instance();
    std::vector<Run> runs;
    std::size_t current = static_cast<std::size_t>(-1);
    for (char32_t cp : text) {
        if (cp == kZeroWidthSpace) continue;
        std::size_t index = fonts.FontFor(cp, style.bold);
        TTF_Font* font = fonts.Font(index, style.bold, style.pixelSize);
        if (!font) continue;
        if (runs.empty() || current != index) {
            runs.push_back({font, {}});
            current = index;
        }
        Utf8::Append(runs.back().utf8, cp);
    }
    return runs;
}

TTF_Font* PrimaryFont(const TextStyle& style) {
    FontLibrary& fonts = FontLibrary::Instance();
    for (std::size_t i = 0; i < fonts.ChainLength(style.bold); ++i)
        if (TTF_Font* f = fonts.Font(i, style.bold, style.pixelSize)) return f;
    return nullptr;
}

bool IsBreakAfter(char32_t cp) { return cp == U' ' || cp == kZeroWidthSpace; }

// Spaces at a break would otherwise widen the line and shift centred or right-aligned text.
std::u32string TrimEnd(std::u32string line) {
    while (!line.empty() && IsBreakAfter(line.back())) line.pop_back();
    return line;
}

// Keeps the brighter coverage where runs touch; colour stays white for tinting.
void CopyCoverage(SDL_Surface* src, SDL_Surface* dst, int dx, int dy) {
    SDL_LockSurface(src);
    SDL_LockSurface(dst);
    for (int y = 0; y < src->h; ++y) {
        int ty = y + dy;
        if (ty < 0 || ty >= dst->h) continue;
        auto* s = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(src->pixels) + y * src->pitch);
        auto* d = reinterpret_cast<Uint32*>(static_cast<Uint8*>(dst->pixels) + ty * dst->pitch);
        for (int x = 0; x < src->w; ++x) {
            int tx = x + dx;
            if (tx < 0 || tx >= dst->w) continue;
            // In ARGB8888 the top byte is alpha. Coverage 0x40 landing on 0xC0 keeps 0xC0, so the
            // empty part of one run's box cannot erase its neighbour.
            Uint32 a = s[x] >> 24;
            Uint32 old = d[tx] >> 24;
            d[tx] = (std::max(a, old) << 24) | 0x00FFFFFFu;
        }
    }
    SDL_UnlockSurface(dst);
    SDL_UnlockSurface(src);
}

} // namespace

// Adds up the runs' widths, the same steps by which Render moves x. A run that cannot be measured
// counts as zero.
float TextRasterizer::LineWidth(std::u32string_view line, const TextStyle& style) {
    int total = 0;
    for (const Run& run : SplitRuns(line, style)) {
        int w = 0, h = 0;
        if (TTF_SizeUTF8(run.font, run.utf8.c_str(), &w, &h) == 0) total += w;
    }
    return static_cast<float>(total);
}

float TextRasterizer::LineHeight(const TextStyle& style) {
    TTF_Font* font = PrimaryFont(style);
    float skip = font ? static_cast<float>(TTF_FontLineSkip(font)) : static_cast<float>(style.pixelSize);
    // Rounded to whole pixels: a skip of 37 at spacing 1.5 gives 55.5, so 56.
    return std::round(skip * style.lineSpacing);
}

std::vector<std::u32string> TextRasterizer::Layout(std::string_view utf8, const TextStyle& style) {
    std::u32string text = Utf8::Decode(utf8);
    std::replace(text.begin(), text.end(), U'\t', U' ');
    std::erase(text, U'\r');
    std::vector<std::u32string> lines;
    std::size_t start = 0;
    // The <= lets empty text give one empty line, and "a\n" give "a" and an empty line; callers
    // can count on at least one line.
    while (start <= text.size()) {
        std::size_t end = text.find(U'\n', start);
        if (end == std::u32string::npos) end = text.size();
        std::u32string paragraph = text.substr(start, end - start);
        start = end + 1;
        if (!style.wrap || style.maxWidth <= 0) {
            lines.push_back(paragraph);
            continue;
        }
        // Greedy filling word by word; a word wider than the line breaks between characters.
        std::u32string line;
        std::size_t i = 0;
        while (i < paragraph.size()) {
            // A word takes its trailing breaks along, so "ab  cd" splits into "ab  " and "cd" and
            // no spacing inside a line is lost.
            std::size_t j = i;
            while (j < paragraph.size() && !IsBreakAfter(paragraph[j])) ++j;
            while (j < paragraph.size() && IsBreakAfter(paragraph[j])) ++j;
            std::u32string word = paragraph.substr(i, j - i);
            i = j;
            // Measured without trailing spaces, so a word that fits exactly is not pushed down by
            // the space after it.
            if (LineWidth(TrimEnd(line + word), style) <= style.maxWidth) {
                line += word;
                continue;
            }
            // Skipped when nothing visible is pending, or an overlong first word would leave a
            // blank line above it.
            if (!TrimEnd(line).empty()) lines.push_back(TrimEnd(line));
            line.clear();
            for (char32_t cp : word) {
                std::u32string next = line + cp;
                // A line takes at least one character even if that is wider than maxWidth, so
                // narrow limits still make progress. What remains stays open for the next word.
                if (!line.empty() && LineWidth(TrimEnd(next), style) > style.maxWidth) {
                    lines.push_back(TrimEnd(line));
                    line.clear();
                }
                line += cp;
            }
        }
        lines.push_back(TrimEnd(line));
    }
    return lines;
}

Vec2 TextRasterizer::Measure(std::string_view utf8, const TextStyle& style) {
    auto lines = Layout(utf8, style);
    float width = 0;
    for (const auto& line : lines) width = std::max(width, LineWidth(line, style));
    return {width, LineHeight(style) * lines.size()};
}

// The caller owns the returned surface.
SDL_Surface* TextRasterizer::Render(std::string_view utf8, const TextStyle& style) {
    TTF_Font* primary = PrimaryFont(style);
    if (!primary) return nullptr;
    auto lines = Layout(utf8, style);
    std::vector<float> widths;
    float width = 0;
    for (const auto& line : lines) {
        widths.push_back(LineWidth(line, style));
        width = std::max(width, widths.back());
    }
    if (width <= 0) return nullptr;
    float lineHeight = LineHeight(style);
    float lastLineBottom = lineHeight * (lines.size() - 1) + TTF_FontHeight(primary);
    int surfaceHeight = static_cast<int>(std::ceil(std::max(lineHeight * lines.size(), lastLineBottom)));
    SDL_Surface* out = Texture::CreateSurface(static_cast<int>(std::ceil(width)), std::max(1, surfaceHeight));
    if (!out) return nullptr;
    // Transparent white rather than black, so linear filtering does not darken the glyph edges.
    SDL_FillRect(out, nullptr, 0x00FFFFFFu);
    int primaryAscent = TTF_FontAscent(primary);
    for (std::size_t l = 0; l < lines.size(); ++l) {
        float x = style.align == HorizontalAlign::Left     ? 0
                  : style.align == HorizontalAlign::Center ? std::round((width - widths[l]) * 0.5f)
                                                           : width - widths[l];
        int y = static_cast<int>(lineHeight * l);
        for (const Run& run : SplitRuns(lines[l], style)) {
            SDL_Surface* glyphs = TTF_RenderUTF8_Blended(run.font, run.utf8.c_str(), SDL_Color{255, 255, 255, 255});
            if (!glyphs) continue;
            SDL_Surface* argb = SDL_ConvertSurfaceFormat(glyphs, SDL_PIXELFORMAT_ARGB8888, 0);
            SDL_FreeSurface(glyphs);
            if (!argb) continue;
            // The ascent difference puts runs on one baseline: with a primary ascent of 30, a run
            // with ascent 24 starts 6 pixels lower.
            CopyCoverage(argb, out, static_cast<int>(x), y + primaryAscent - TTF_FontAscent(run.font));
            int w = 0, h = 0;
            TTF_SizeUTF8(run.font, run.utf8.c_str(), &w, &h);
            x += w;
            SDL_FreeSurface(argb);
        }
    }
    return out;
}

} // namespace engine

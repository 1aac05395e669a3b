/*
 * Draws a text partly revealed by cutting bands out of one texture that holds all of it. Draw
 * builds the style for the current scale and calls Prepare when the text or its look has changed;
 * Prepare renders the texture and records where each character ends on each line. Draw then turns
 * visibleCharacters into one band of full strength per line, plus a fading one for the character
 * now appearing.
 */
#include "engine/novel/RevealText.h"

#include "engine/core/FieldVisitor.h"
#include "engine/render/Texture.h"
#include "engine/render/Utf8.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace engine::novel {

RevealText::RevealText() = default;
RevealText::~RevealText() = default;

void RevealText::Fields(FieldVisitor& v) {
    Text::Fields(v);
    v.Field("visibleCharacters", visibleCharacters);
}

void RevealText::Prepare(const TextStyle& style) {
    // Set even if rendering fails, so a text that gives no surface is not tried again every frame.
    m_prepared = true;
    m_preparedText = text;
    m_preparedStyle = style;
    m_lines.clear();
    SDL_Surface* surface = TextRasterizer::Render(text, style);
    if (!surface) {
        m_texture.reset();
        return;
    }
    if (m_texture) m_texture->Replace(surface);
    else m_texture = std::make_unique<Texture>(surface);
    m_lineHeight = TextRasterizer::LineHeight(style);

    // Match each laid-out line to its characters in the text: the spaces and breaks at which the
    // layout wrapped are not on any line.
    std::u32string all = Utf8::Decode(text);
    // Brings the text to the same characters the laid-out lines are compared with, so that
    // counting along it gives right positions. Carriage returns and zero-width spaces therefore
    // take no reveal time.
    std::replace(all.begin(), all.end(), U'\t', U' ');
    std::erase(all, U'\r');
    std::erase(all, U'\u200B');
    std::size_t cursor = 0;
    float widest = static_cast<float>(m_texture->Width());
    for (const std::u32string& laid : TextRasterizer::Layout(text, style)) {
        std::u32string visible = laid;
        std::erase(visible, U'\u200B');
        // Steps over the blanks lost in wrapping. If "Hello big world" wraps after "big", the
        // first line ends at 9, the space there is skipped and "world" starts at character 10. A
        // blank the line itself begins with is kept.
        while (cursor < all.size() && (all[cursor] == U' ' || all[cursor] == U'\n') &&
               (visible.empty() || visible[0] != all[cursor]))
            ++cursor;
        Line line;
        line.firstCharacter = static_cast<int>(cursor);
        for (std::size_t k = 1; k <= visible.size(); ++k)
            line.edges.push_back(TextRasterizer::LineWidth(std::u32string_view(visible).substr(0, k), style));
        float width = line.edges.empty() ? 0 : line.edges.back();
        // With a widest line of 200 pixels, a line of 120 is moved by 0, 40 or 80 for left, centre
        // or right.
        line.offset = style.align == HorizontalAlign::Left     ? 0
                      : style.align == HorizontalAlign::Center ? std::round((widest - width) * 0.5f)
                                                               : widest - width;
        cursor += visible.size();
        m_lines.push_back(std::move(line));
    }
}

void RevealText::Draw(UiDrawContext& ctx) {
    RectTransform* rt = GetRectTransform();
    if (!rt || text.empty()) return;
    TextStyle style;
    style.pixelSize = std::max(1, static_cast<int>(std::lround(fontSize * ctx.pixelScale)));
    style.bold = bold;
    style.align = HorizontalAlignment();
    style.lineSpacing = lineSpacing;
    style.wrap = wrap;
    style.maxWidth = static_cast<int>(std::floor(rt->GetRect().w * ctx.pixelScale));
    if (!m_prepared || m_preparedText != text || m_preparedStyle.pixelSize != style.pixelSize ||
        m_preparedStyle.maxWidth != style.maxWidth || m_preparedStyle.bold != style.bold ||
        m_preparedStyle.align != style.align || m_preparedStyle.lineSpacing != style.lineSpacing)
        Prepare(style);
    if (!m_texture) return;

    const float scale = ctx.pixelScale;
    const float texW = static_cast<float>(m_texture->Width()), texH = static_cast<float>(m_texture->Height());
    Rect r = rt->GetRect();
    float w = texW / scale, h = texH / scale;
    // The alignment counts row by row from the top left, so 5 is column 2, row 1: right edge,
    // middle height. The y axis points up, which is why the top row adds the rectangle's height.
    int column = static_cast<int>(alignment) % 3, row = static_cast<int>(alignment) / 3;
    float x = column == 0 ? r.x : column == 1 ? r.x + (r.w - w) * 0.5f : r.x + r.w - w;
    float y = row == 0 ? r.y + r.h - h : row == 1 ? r.y + (r.h - h) * 0.5f : r.y;
    // Snaps to whole device pixels so the glyphs stay sharp: at scale 2, x = 10.3 becomes 10.5.
    x = std::round(x * scale) / scale;
    y = std::round(y * scale) / scale;
    Color c = DrawColor();

    for (std::size_t l = 0; l < m_lines.size(); ++l) {
        const Line& line = m_lines[l];
        // For example, 12.5 visible characters on a line starting at 10 give 2.5: two characters
        // in full and the third at half strength. Later lines start no earlier, so the loop can
        // end at the first line with nothing to show.
        float shown = visibleCharacters - static_cast<float>(line.firstCharacter);
        if (shown <= 0) break;
        int whole = std::min(static_cast<int>(shown), static_cast<int>(line.edges.size()));
        float top = m_lineHeight * static_cast<float>(l);
        // The last line takes whatever is left of the texture, so its lower parts are not cut off.
        float bottom = l + 1 == m_lines.size() ? texH : std::min(texH, top + m_lineHeight);
        auto band = [&](float fromPx, float toPx, Color color) {
            if (toPx <= fromPx) return;
            float u0 = (line.offset + fromPx) / texW, u1 = (line.offset + toPx) / texW;
            // Texture rows count down from the top while the rectangle's y counts up, so the
            // band's lower edge is found from the text's bottom, y, plus h less the scaled bottom.
            Rect local{x + (line.offset + fromPx) / scale, y + h - bottom / scale, (toPx - fromPx) / scale, (bottom - top) / scale};
            ctx.AddRect(m_texture.get(), local, u0, top / texH, u1, bottom / texH, color);
        };
        float end = whole > 0 ? line.edges[static_cast<std::size_t>(whole) - 1] : 0;
        band(0, end, c);
        if (whole < static_cast<int>(line.edges.size())) {
            // The next character appears by degrees.
            band(end, line.edges[static_cast<std::size_t>(whole)], c.WithAlpha(c.a * (shown - whole)));
            break;
        }
    }
}

} // namespace engine::novel
